// The game table as built for a variant: pay table columns and pays, the controls and their
// labels, the initial texts and visibility, and the grid of other hands for every hand count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/play_state.h"
#include "poker/catalogue.h"
#include "screens/palette.h"
#include "screens/table_view.h"
#include "support/world.h"
#include "widgets/card.h"
#include "widgets/number.h"
#include "widgets/swipe.h"

namespace quintaro::testing {
namespace {

using toolkit::Element;

struct Setup {
  int game = engine::jacks_or_better;
  int hands = 7;
  int bet = 5;
  std::int64_t denom = 5;
  platform::ScreenMetrics screen{640, 1136, 326};
  // These tests lay out the table as it has always looked; CLEAR's are in clear_table_test.cpp.
  bool classic = true;
};

std::unique_ptr<World> AtTable(const Setup& setup) {
  WorldOptions options;
  options.boot = false;
  options.screen = setup.screen;
  auto world = std::make_unique<World>(options);
  world->prefs.values["Hand"] = std::to_string(setup.hands);
  world->prefs.values["Bet"] = std::to_string(setup.bet);
  world->prefs.values["Denom"] = std::to_string(setup.denom);
  if (setup.classic) world->prefs.values["TableDisplay"] = "CLASSIC";
  world->Boot();
  world->game().onGame(setup.game);
  world->Frame();
  return world;
}

std::string Text(const Element* e) {
  return e != nullptr && e->text ? e->text->text : "<none>";
}

Element& TablePanel(Game& g) {
  return *g.tableView->cardPanel->parent();
}

// Children of the table panel that hold a hand of the grid (cards that are not buttons).
std::vector<Element*> HandPanels(Game& g) {
  std::vector<Element*> panels;
  for (const auto& child : TablePanel(g).children()) {
    if (child.get() == g.tableView->cardPanel || child->destroyed() || child->ChildCount() == 0)
      continue;
    Element* first = child->Child(0);
    if (first->Get<Card>() != nullptr && !first->button) panels.push_back(child.get());
  }
  return panels;
}

TEST(TablePayRows, ColumnsPlacesAndSizesFollowTheRowCount) {
  struct Case {
    int game;
    std::size_t rows, left;
    float height, first_below_top, step;
  };
  const Case cases[] = {
      {engine::jacks_or_better, 9, 5, 40, 98, 44},
      {engine::deuces_wild, 10, 5, 40, 98, 44},
      {engine::bonus_poker, 11, 6, 36, 92, 40},
      {engine::double_double_aces_n_faces, 13, 7, 32, 86, 34},
      {engine::ace_n_deuce_bonus_poker, 14, 7, 32, 86, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::GameName(c.game)));
    auto w = AtTable({.game = c.game});
    Game& g = w->game();
    ASSERT_EQ(g.tableView->rewardText.size(), c.rows);
    ASSERT_EQ(g.tableView->countText.size(), c.rows);
    for (std::size_t i = 0; i < c.rows; ++i) {
      const Element& row = *g.tableView->rewardText[i]->parent();
      const bool left = i < c.left;
      const float place = static_cast<float>(left ? i : i - c.left);
      EXPECT_NEAR(row.position.x, left ? -140.8 : 172.8, 0.01) << "row " << i;
      EXPECT_NEAR(row.position.y, 568 - c.first_below_top - c.step * place, 0.01) << "row " << i;
      EXPECT_NEAR(row.size.x, left ? 336 : 272, 0.01) << "row " << i;
      EXPECT_EQ(row.size.y, c.height);
      EXPECT_EQ(row.image->tint, g.colors[i]) << "row " << i;
      EXPECT_EQ(g.tableView->countText[i]->parent()->parent(), &row)
          << "count box inside row " << i;
      EXPECT_EQ(Text(g.tableView->countText[i]), "");
    }
  }
}

TEST(TablePayRows, NamesAndPaysForTheBet) {
  struct Case {
    int game, bet;
    std::size_t row;
    std::string name, pay;
  };
  const Case cases[] = {
      {engine::jacks_or_better, 5, 0, "ROYAL FLUSH", "4000"},
      {engine::jacks_or_better, 2, 0, "ROYAL FLUSH", "500"},
      {engine::jacks_or_better, 4, 3, "FULL HOUSE", "32"},
      {engine::deuces_wild, 1, 2, "ROYAL FLUSH W/ WILDS", "25"},
      {engine::deuces_n_joker_poker, 5, 1, "FOUR DEUCES W/ JOKER", "10000"},
  };
  for (const Case& c : cases) {
    auto w = AtTable({.game = c.game, .bet = c.bet});
    Game& g = w->game();
    const Element& row = *g.tableView->rewardText[c.row]->parent();
    EXPECT_EQ(Text(row.Child(0)), c.name);
    EXPECT_EQ(Text(g.tableView->rewardText[c.row]), c.pay) << c.name << " at bet " << c.bet;
  }
}

bool Overlap(const toolkit::Rect& a, const toolkit::Rect& b) {
  return std::fabs(a.centre.x - b.centre.x) < a.half.x + b.half.x &&
         std::fabs(a.centre.y - b.centre.y) < a.half.y + b.half.y;
}

// CLASSIC's rows as laid out: the name over the row's width from 42 units in, at the one size
// (a long name is not shrunk), and the count box plain black before, during and after a play
// whether or not its row won; CLEAR shrinks long names and shades an empty box in its row.
TEST(TablePayRows, ClassicNamesAtTheRowWidthAndCountBoxesBlack) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "CLASSIC" : "CLEAR");
    auto w = AtTable({.game = engine::ace_n_deuce_bonus_poker, .classic = classic});
    Game& g = w->game();
    const auto box_tints_black = [&](bool want_all) {
      for (std::size_t i = 0; i < g.tableView->countText.size(); ++i) {
        const bool black = g.tableView->countText[i]->parent()->image->tint == palette::kBlack;
        const bool empty = Text(g.tableView->countText[i]).empty();
        if (want_all || !empty) {
          EXPECT_TRUE(black) << "row " << i << " count \"" << Text(g.tableView->countText[i])
                             << "\"";
        } else {
          EXPECT_FALSE(black) << "row " << i << ": an empty CLEAR box takes its row's shade";
        }
      }
    };
    for (std::size_t i = 0; i < g.tableView->rewardText.size(); ++i) {
      const Element& row = *g.tableView->rewardText[i]->parent();
      const Element& name = *row.Child(0);
      const Element& box = *g.tableView->countText[i]->parent();
      EXPECT_EQ(box.size, (toolkit::Vec2{34, 30}));
      EXPECT_NEAR(box.position.x, -(row.size.x / 2 - 20), 0.01);
      EXPECT_EQ(name.text->size, 24);
      EXPECT_EQ(name.text->align, toolkit::Align::kLeft);
      // Whatever its width, the name starts 42 units in from the row's left edge.
      EXPECT_NEAR(name.position.x - name.size.x / 2, 42 - row.size.x / 2, 0.01) << "row " << i;
      if (classic) {
        EXPECT_EQ(name.size, (toolkit::Vec2{row.size.x, 35})) << "row " << i;
        EXPECT_FALSE(name.text->best_fit) << "row " << i;
      } else {
        EXPECT_TRUE(name.text->best_fit) << "row " << i;
      }
    }
    box_tints_black(classic);
    w->Tap("DealButton");
    w->RunUntil([&] { return g._state == play_state::kHolding; });
    w->Tap("DealButton");
    w->RunUntil([&] { return g._state == play_state::kReady; });
    const auto won = std::count_if(g.tableView->countText.begin(), g.tableView->countText.end(),
                                   [](const Element* t) { return !Text(t).empty(); });
    ASSERT_LT(won, static_cast<std::ptrdiff_t>(g.tableView->countText.size()))
        << "some rows stay empty";
    box_tints_black(classic);
  }
}

// In CLASSIC the return sits where it covers no pay row and no top button, on every table
// (the 13- and 14-row tables raise their top rows to just under the title) and screen shape.
TEST(TablePayRows, ClassicReturnCoversNoPayRowNorTopButton) {
  for (const platform::ScreenMetrics screen :
       {platform::ScreenMetrics{640, 1136, 326}, platform::ScreenMetrics{1536, 2048, 264},
        platform::ScreenMetrics{1080, 2520, 400}}) {
    auto w = AtTable({.screen = screen});
    Game& g = w->game();
    for (int game = 0; game < engine::GAMES; ++game) {
      SCOPED_TRACE(std::string(engine::GameName(game)) + " " + std::to_string(screen.width_px));
      g.onGame(game);
      w->Frame();
      ASSERT_TRUE(g.tableView->returnText->active);
      const toolkit::Rect label = g.tableView->returnText->ScreenRect();
      for (const toolkit::Element* pay : g.tableView->rewardText) {
        EXPECT_FALSE(Overlap(label, pay->parent()->ScreenRect())) << Text(pay->parent()->Child(0));
      }
      for (const char* button : {"OptionsButton", "MoreGamesButton"}) {
        EXPECT_FALSE(Overlap(label, w->Find(button)->ScreenRect())) << button;
      }
    }
  }
}

TEST(TableControls, ButtonsInOrderWithTheirLabelsFirst) {
  auto w = AtTable({.denom = 25});
  Game& g = w->game();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"OptionsButton", "OPTIONS"},
      {"MoreGamesButton", "MORE GAMES"},
      {"DealButton", "DEAL"},
      {"PlusButton", "+"},
      {"DoubleButton", "DOUBLE?"},
      {"HandButton", "HAND"},
      {"BetButton", "BET\n<size=20>PER HAND</size>"},
      {"DenomButton", "25\xC2\xA2"},
  };
  ASSERT_EQ(g.tableView->buttons.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Element* button = g.tableView->buttons[i];
    EXPECT_EQ(button->name, expected[i].first);
    ASSERT_TRUE(button->button.has_value()) << i;
    EXPECT_EQ(button->FirstTextElement(), button->Child(0)) << "label first in " << i;
    EXPECT_EQ(Text(button->Child(0)), expected[i].second);
  }
  EXPECT_EQ(g.tableView->dealButton, g.tableView->buttons[2]);
  EXPECT_EQ(g.tableView->dealText, g.tableView->dealButton->Child(0));
  EXPECT_EQ(g.tableView->denomText, g.tableView->buttons[7]->Child(0));
  EXPECT_EQ(g.tableView->plusObject, g.tableView->buttons[3]);
  EXPECT_EQ(g.tableView->doubleObject, g.tableView->buttons[4]);
}

TEST(TableControls, DenominationLabels) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {100, "$1"}, {25, "25\xC2\xA2"}, {2500, "$25"}, {5, "5\xC2\xA2"}};
  for (const auto& [denom, label] : cases) {
    auto w = AtTable({.denom = denom});
    EXPECT_EQ(Text(w->game().tableView->denomText), label);
  }
}

TEST(TableControls, InitialTextsAndVisibility) {
  auto w = AtTable({.hands = 10, .bet = 3, .denom = 25});
  Game& g = w->game();
  EXPECT_EQ(Text(w->Find("CreditText")), "CREDIT: 1200");
  EXPECT_EQ(Text(w->Find("CashText")), "CASH: $300.00");
  EXPECT_EQ(Text(w->Find("HandText")), "10");
  EXPECT_EQ(Text(w->Find("BetText")), "3");
  EXPECT_EQ(Text(g.tableView->totalText), "30");
  EXPECT_EQ(Text(g.tableView->totalText->parent()->parent()->Child(0)), "BET");
  EXPECT_EQ(Text(w->Find("WinText")), "0");
  EXPECT_EQ(&g.tableView->cashNumber->element(), w->Find("CashText"));
  EXPECT_EQ(g.tableView->cashNumber->number(), 30000);
  EXPECT_EQ(&g.tableView->winNumber->element(), w->Find("WinText"));
  EXPECT_EQ(Text(g.tableView->creditText), "CREDIT: 1200");

  // Title at the top in the variant's display name; the table fills the screen.
  EXPECT_EQ(TablePanel(g).size, (toolkit::Vec2{640, 1136}));
  EXPECT_EQ(g.str_idle[2], "JACKS OR BETTER");
  EXPECT_EQ(g._idle, 0);
  EXPECT_TRUE(w->log.Contains("Game #0"));

  EXPECT_FALSE(g.tableView->idleBoard->active);
  EXPECT_EQ(g.tableView->idleBoard->name, "IdleBoard");
  EXPECT_EQ(g.tableView->idleBoard->image->outline, palette::kPureYellow);
  EXPECT_EQ(g.tableView->idleBoard->image->outline_offset, (toolkit::Vec2{2, -2}));
  EXPECT_EQ(Text(g.tableView->idleBoard->Child(0)), "THREE OF A KIND");
  EXPECT_FALSE(g.tableView->messageBoard->active);
  EXPECT_EQ(g.tableView->messageBoard->Child(0)->name, "MessageText");
  EXPECT_FALSE(g.tableView->doubleObject->active);
  EXPECT_TRUE(g.tableView->plusObject->active);
  EXPECT_FALSE(g.tableView->winPanel0->active);
  for (std::size_t h = 1; h < g.tableView->winPanel.size(); ++h) {
    EXPECT_TRUE(g.tableView->winPanel[h]->active);
    EXPECT_EQ(g.tableView->winPanel[h]->image->tint.a, 0);
    EXPECT_EQ(Text(g.tableView->winPanel[h]->Child(0)), "");
  }
  for (const auto& hand : g.tableView->cards) {
    for (Card* card : hand) {
      EXPECT_FALSE(card->isOpen);
      EXPECT_EQ(card->element().image->sprite, "Images/Cards/back");
    }
  }
  ASSERT_NE(g.tableView->cardPanel->Get<Swipe>(), nullptr);
  EXPECT_FALSE(g.tableView->cardPanel->Get<Swipe>()->enabled());
}

TEST(TableControls, WideScreenMovesOnlyTheEdgeElements) {
  auto w = AtTable({.screen = {1536, 2048, 264}});  // 3:4, W = 852
  Game& g = w->game();
  EXPECT_NEAR(g.tableView->buttons[0]->position.x, 852 / 2.0 - 70, 0.01);
  EXPECT_NEAR(g.tableView->buttons[1]->position.x, 85 - 852 / 2.0, 0.01);
  EXPECT_NEAR(w->Find("DenomButton")->position.x, 80 - 852 / 2.0, 0.01);
  EXPECT_NEAR(g.tableView->dealButton->position.x, 852 / 2.0 - 100, 0.01);
  EXPECT_NEAR(g.tableView->rewardText[0]->parent()->size.x, 1.05 * 426, 0.01);
  // The middle of the table stays at its reference place.
  EXPECT_EQ(g.tableView->cardPanel->position, (toolkit::Vec2{0, -150}));
  EXPECT_EQ(w->Find("HandButton")->position, (toolkit::Vec2{-225, -280}));
}

TEST(TableControls, TallPhoneUsesTheExtraHeight) {
  auto w = AtTable({.screen = {1080, 2520, 400}});  // 9:21, H = 1493.3
  Game& g = w->game();
  const float spare = (g.W_HEIGHT - 1136) / 2 - (g.BANNER_HEIGHT - 100);
  ASSERT_GT(spare, 0);
  EXPECT_NEAR(g.tableView->rewardText[0]->parent()->position.y, 568 + 89.33 - 98, 0.01);
  EXPECT_NEAR(g.tableView->dealButton->position.y, -430 - spare * 2 / 3, 0.01);
  EXPECT_NEAR(w->Find("CashText")->position.y, -360 - spare / 3, 0.01);
  EXPECT_NEAR(g.tableView->buttons[0]->position.y, g.W_HEIGHT / 2 - 40, 0.01);
}

TEST(MainHand, FiveTappableCardsOverTheSwipeArea) {
  auto w = AtTable({});
  Game& g = w->game();
  for (int k = 0; k < 5; ++k) {
    const Element& card = g.tableView->cards0[static_cast<std::size_t>(k)]->element();
    EXPECT_EQ(card.name, "Card" + std::to_string(k + 1));
    EXPECT_EQ(card.parent(), g.tableView->cardPanel);
    EXPECT_EQ(card.position, (toolkit::Vec2{-250.0f + 125.0f * k, 0}));
    EXPECT_EQ(card.scale, (toolkit::Vec2{0.72f, 0.72f}));
    EXPECT_EQ(card.image->mode, toolkit::ImageMode::kNative);
    EXPECT_EQ(card.size, *w->scene().NativeSize("Images/Cards/back"));
    EXPECT_TRUE(card.button.has_value());
  }
  // The cards must fit their 125-unit spacing.
  EXPECT_LE(g.tableView->cards0[0]->element().ScreenRect().half.x * 2, 125);
  EXPECT_EQ(g.tableView->winPanel0->parent(), g.tableView->cardPanel);
  EXPECT_EQ(Text(g.tableView->winPanel0->Child(0)), "");

  // Tapping a card holds it; a drag across cards holds every card it enters.
  w->Tap("DealButton");
  w->RunUntil([&] { return g._state == play_state::kHolding; });
  w->TapElement(g.tableView->cards0[0]->element());
  EXPECT_TRUE(g.tableView->cards0[0]->isHeld);
  const auto centre = [&](int k) {
    return g.tableView->cards0[static_cast<std::size_t>(k)]->element().ScreenRect().centre;
  };
  w->Drag(centre(2), centre(4));
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(g.tableView->cards0[static_cast<std::size_t>(k)]->isHeld, k != 1) << "card " << k;
    for (std::size_t h = 1; h < g.tableView->cards.size(); ++h) {
      EXPECT_EQ(g.tableView->cards[h][static_cast<std::size_t>(k)]->isHeld, k != 1) << "hand " << h;
    }
  }
}

TEST(HandGrid, EveryHandCountLaysOutItsGrid) {
  struct Case {
    int hands;
    std::vector<float> xs, ys;  // column centres, row centres from the top
    float card_width;
    bool labels;
  };
  const Case cases[] = {
      {2, {0}, {60}, 116, true},
      {3, {0}, {175, 15}, 116, true},
      {4, {0}, {380, 220, 60}, 116, true},
      {5, {-157.5, 157.5}, {170, 20}, 100, true},
      {7, {-155, 155}, {200, 95, -10}, 76, true},
      {10, {-205, 0, 205}, {200, 95, -10}, 76, true},
      {25, {-231, -77, 77, 231}, {227.5, 175, 122.5, 70, 17.5, -35}, 38, false},
      {50,
       {-262.5, -175, -87.5, 0, 87.5, 175, 262.5},
       {229.2, 183.5, 137.8, 92.1, 46.4, 0.7, -45},
       31,
       false},
  };
  auto w = AtTable({.hands = 3});
  Game& g = w->game();
  for (const Case& c : cases) {
    SCOPED_TRACE("hands " + std::to_string(c.hands));
    g.ChangeHand(c.hands);
    w->Frame();
    const std::size_t n = static_cast<std::size_t>(c.hands);
    ASSERT_EQ(g.tableView->cards.size(), n);
    ASSERT_EQ(g.tableView->winPanel.size(), n);
    EXPECT_EQ(g.tableView->cards[0], g.tableView->cards0);
    EXPECT_EQ(g.tableView->winPanel[0], g.tableView->winPanel0);
    ASSERT_EQ(HandPanels(g).size(), n - 1);
    const std::size_t columns = c.xs.size();
    for (std::size_t i = 1; i < n; ++i) {
      const Element& panel = *g.tableView->cards[i][0]->element().parent();
      EXPECT_EQ(panel.parent(), &TablePanel(g));
      EXPECT_NEAR(panel.position.x, c.xs[(i - 1) % columns], 0.01) << "hand " << i;
      EXPECT_NEAR(panel.position.y, c.ys[(i - 1) / columns], 0.01) << "hand " << i;
      for (std::size_t j = 0; j < 5; ++j) {
        const Element& card = g.tableView->cards[i][j]->element();
        EXPECT_EQ(card.parent(), &panel);
        EXPECT_FALSE(card.button.has_value());
        EXPECT_NEAR(card.size.x, c.card_width, 0.001);
        EXPECT_NEAR(card.size.y, c.card_width * 1.35, 0.001);
      }
      EXPECT_EQ(g.tableView->winPanel[i]->parent(), &panel);
      EXPECT_EQ(g.tableView->winPanel[i]->FirstTextElement() != nullptr, c.labels) << "hand " << i;
    }
    EXPECT_NE(g.tableView->winPanel0->FirstTextElement(), nullptr)
        << "the main hand is always labelled";
  }
}

TEST(HandGrid, RebuildsReplaceTheOldHandsAtTheEnd) {
  auto w = AtTable({.hands = 3});
  Game& g = w->game();
  g.ChangeHand(50);
  // The new panels come after everything else; the old ones are already unreachable.
  EXPECT_EQ(TablePanel(g).children().back().get(), g.tableView->cards[49][0]->element().parent());
  for (const auto& hand : g.tableView->cards) {
    for (Card* card : hand) EXPECT_FALSE(card->element().parent()->destroyed());
  }
  w->Frame();
  EXPECT_EQ(HandPanels(g).size(), 49u);
  EXPECT_EQ(g.tableView->cards.size(), 50u);
  EXPECT_EQ(g.tableView->winPanel.size(), 50u);

  g.ChangeHand(1);
  EXPECT_EQ(g.tableView->cards.size(), 1u);
  EXPECT_EQ(g.tableView->winPanel.size(), 1u);
  w->Frame();
  EXPECT_TRUE(HandPanels(g).empty());
  EXPECT_EQ(w->log.Count("ChangeHand: "), 3);
  EXPECT_TRUE(w->log.Contains("ChangeHand: 1"));

  // Play still reaches only the live hands afterwards.
  g.ChangeHand(5);
  g._hand = 5;
  w->Frame();
  w->Tap("DealButton");
  w->RunUntil([&] { return g._state == play_state::kHolding; });
  EXPECT_EQ(g._cards.size(), 5u);
}

}  // namespace
}  // namespace quintaro::testing
