// The table's money controls through its real buttons: the bet step and its pay texts, the
// denomination selector's availability and colours, the choice that lowers the bet, the hands
// selector, and what a selector blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/play_state.h"
#include "engine/table_fixture.h"
#include "screens/palette.h"
#include "screens/table_view.h"
#include "support/shop_view.h"

namespace quintaro::testing {
namespace {

const std::vector<std::int32_t> kNothing = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};

toolkit::Element* Selector(World& w, const char* name) {
  return w.game().gameView->Find(name);
}

toolkit::Element& DenomButton(World& w, std::int64_t cents) {
  toolkit::Element* selector = Selector(w, "DenomSelector");
  EXPECT_NE(selector, nullptr);
  toolkit::Element* button = selector->Find("Denom_" + std::to_string(cents));
  EXPECT_NE(button, nullptr) << cents;
  return *button;
}

std::vector<std::string> PayTexts(Game& g) {
  std::vector<std::string> texts;
  for (const toolkit::Element* pay : g.tableView->rewardText) texts.push_back(Shown(pay));
  return texts;
}

std::vector<std::string> PaysAtBet(Game& g, int bet) {
  std::vector<std::string> pays;
  for (std::size_t j = 0; j < g.reward_type.size(); ++j) {
    pays.push_back(std::to_string(bet == Game::MAXBET ? g.reward_full[j] : bet * g.reward_unit[j]));
  }
  return pays;
}

TEST(DenomLabel, CentsBelowOneDollarThenWholeDollars) {
  EXPECT_EQ(Game::DenomLabel(1), "1\xC2\xA2");
  EXPECT_EQ(Game::DenomLabel(25), "25\xC2\xA2");
  EXPECT_EQ(Game::DenomLabel(99), "99\xC2\xA2");
  EXPECT_EQ(Game::DenomLabel(100), "$1");
  EXPECT_EQ(Game::DenomLabel(2500), "$25");
  EXPECT_EQ(Game::DenomLabel(50000000), "$500000");
}

TEST(DenomLabel, GroupedInThousandsWhenAsked) {
  const struct {
    std::int64_t denom;
    const char* label;
  } cases[] = {{25, "25\xC2\xA2"},       {100, "$1"},
               {99900, "$999"},          {100000, "$1,000"},
               {10000000, "$100,000"},   {50000000, "$500,000"},
               {100000000, "$1,000,000"}};
  for (const auto& c : cases) EXPECT_EQ(Game::DenomLabel(c.denom, true), c.label) << c.denom;
}

TEST(BetStep, CyclesOneToFiveAndRewritesTheStakeAndThePays) {
  auto w = AtTable({.hands = 7, .bet = 5});
  Game& g = w->game();
  ASSERT_EQ(PayTexts(g), PaysAtBet(g, 5));
  ASSERT_NE(PaysAtBet(g, 5), PaysAtBet(g, 1)) << "the maximum-bet column differs";

  for (int expected : {1, 2, 3, 4, 5, 1}) {
    g.tableView->doubleObject->active = true;  // an offer to double the last win
    g.tableView->plusObject->active = false;
    ASSERT_TRUE(w->Tap("BetButton"));
    EXPECT_EQ(g._bet, expected);
    EXPECT_EQ(Shown(g.tableView->betText), std::to_string(expected));
    EXPECT_EQ(Shown(g.tableView->totalText), std::to_string(7 * expected));
    EXPECT_EQ(PayTexts(g), PaysAtBet(g, expected));
    EXPECT_EQ(w->prefs.values["Bet"], std::to_string(expected));
    EXPECT_FALSE(g.tableView->doubleObject->active) << "the offer is withdrawn";
    EXPECT_TRUE(g.tableView->plusObject->active);
  }
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 6);
}

// The deal, the BET box and the big-win rule share one stake; one that 32 bits would wrap (to 0
// here) is refused by the credit check, not dealt for nothing.
TEST(PlayStake, BetTimesHandsNeverWraps) {
  auto w = AtTable({.hands = 7, .bet = 5});
  Game& g = w->game();
  EXPECT_EQ(g.PlayStake(), 35);
  EXPECT_EQ(Shown(g.tableView->totalText), "35");
  g._bet = 65536;
  g._hand = 65536;
  EXPECT_EQ(g.PlayStake(), std::int64_t{1} << 32);
  const std::int64_t cash = g._cash;
  g.onDeal();
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_EQ(g._cash, cash);
  EXPECT_NE(w->Find("OkButton"), nullptr) << "the NOT ENOUGH CREDIT dialog";
}

TEST(BetStep, DoesNothingDuringAPlayNotEvenTheClick) {
  auto w = AtTable({.bet = 3});
  Game& g = w->game();
  Deal(*w, kNothing);
  ASSERT_EQ(g._state, play_state::kHolding);
  w->audio.Clear();
  const auto stored = w->prefs.values;
  g.onBet();
  g.onBet1();
  g.onBet5();
  EXPECT_EQ(g._bet, 3);
  EXPECT_EQ(Shown(g.tableView->betText), "3");
  EXPECT_TRUE(w->audio.events.empty());
  EXPECT_EQ(w->prefs.values, stored);
}

TEST(BetStep, BetOneAndMaxBetLabelTheBetAndLeaveTheRestAlone) {
  auto w = AtTable({.hands = 7, .bet = 4});
  Game& g = w->game();
  const auto pays = PayTexts(g);
  g.onBet1();
  EXPECT_EQ(g._bet, 5);
  EXPECT_EQ(Shown(g.tableView->betText), "BET 5");
  g.onBet1();
  EXPECT_EQ(Shown(g.tableView->betText), "BET 1");
  g.onBet5();
  EXPECT_EQ(g._bet, 5);
  EXPECT_EQ(Shown(g.tableView->betText), "BET 5");
  EXPECT_EQ(w->prefs.values["Bet"], "5");
  EXPECT_EQ(Shown(g.tableView->totalText), "28") << "the total is not rewritten";
  EXPECT_EQ(PayTexts(g), pays);
}

// 7 hands, bet 5, $300.00: one credit per hand is 7 x d cents, the current bet 35 x d.
TEST(DenomSelector, OffersWhatOneCreditPerHandCoversAndMarksWhereTheBetMustDrop) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 30000, .classic = true});
  ASSERT_TRUE(w->Tap("DenomButton"));
  toolkit::Element* selector = Selector(*w, "DenomSelector");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->parent(), w->game().gameView);
  EXPECT_EQ(selector->size, (toolkit::Vec2{w->game().W_WIDTH, w->game().W_HEIGHT}));
  EXPECT_EQ(w->log.Count("need:"), 15);
  EXPECT_TRUE(w->log.Contains("need:17500, current:30000"));

  struct Case {
    std::int64_t cents;
    bool available;
    bool gold;
  };
  for (const Case c :
       {Case{1, true, false}, Case{5, true, false}, Case{25, true, false}, Case{100, true, false},
        Case{500, true, false}, Case{2500, true, true}, Case{10000, false, false},
        Case{50000, false, false}, Case{50000000, false, false}}) {
    SCOPED_TRACE(c.cents);
    toolkit::Element& button = DenomButton(*w, c.cents);
    EXPECT_EQ(button.button->interactable, c.available);
    EXPECT_FALSE(button.button->press_tint);
    EXPECT_EQ(button.image->sprite, c.available ? "Images/bt_orange" : "Images/bt_gray");
    EXPECT_EQ(button.FirstText()->text, Game::DenomLabel(c.cents));
    EXPECT_EQ(button.FirstText()->color, c.gold ? palette::kGold : palette::kWhite);
  }
  // Three columns, five rows, the smallest at the top left.
  EXPECT_EQ(DenomButton(*w, 1).position, (toolkit::Vec2{-160, 170}));
  EXPECT_EQ(DenomButton(*w, 100).position, (toolkit::Vec2{-160, 90}));
  EXPECT_EQ(DenomButton(*w, 50000000).position, (toolkit::Vec2{160, -150}));

  // A grey button swallows the tap.
  w->TapElement(DenomButton(*w, 10000));
  EXPECT_EQ(w->game()._denom, 5);
  EXPECT_NE(Selector(*w, "DenomSelector"), nullptr);
}

TEST(DenomSelector, ClearGroupsTheLabelsThousandsClassicKeepsThemPlain) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "CLASSIC" : "CLEAR");
    auto w = AtTable({.hands = 3, .bet = 1, .denom = 5, .cash = 1000000, .classic = classic});
    ASSERT_TRUE(w->Tap("DenomButton"));
    EXPECT_EQ(DenomButton(*w, 50000000).FirstText()->text, classic ? "$500000" : "$500,000");
    EXPECT_EQ(DenomButton(*w, 100).FirstText()->text, "$1");
    w->TapElement(DenomButton(*w, 100000));
    ASSERT_EQ(w->game()._denom, 100000);
    EXPECT_EQ(Shown(w->game().tableView->denomText), classic ? "$1000" : "$1,000")
        << "the table's button";
  }
}

TEST(DenomSelector, ChoosingAGoldDenominationStepsTheBetToOneThenSetsIt) {
  struct Case {
    int bet;
    int clicks;  // the choice's own and one per bet step
  };
  for (const Case c : {Case{5, 2}, Case{3, 4}, Case{2, 5}}) {
    SCOPED_TRACE(c.bet);
    auto w = AtTable({.hands = 7, .bet = c.bet, .denom = 5, .cash = 30000});
    Game& g = w->game();
    const std::size_t children = g.gameView->ChildCount();
    ASSERT_TRUE(w->Tap("DenomButton"));
    w->audio.Clear();
    w->TapElement(DenomButton(*w, 2500));
    EXPECT_EQ(g._bet, 1);
    EXPECT_EQ(g._denom, 2500);
    EXPECT_EQ(g._credit, 12);
    EXPECT_EQ(g._cash, 30000);
    EXPECT_EQ(Shown(g.tableView->denomText), "$25");
    EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: 12");
    EXPECT_EQ(Shown(g.tableView->betText), "1");
    EXPECT_EQ(Shown(g.tableView->totalText), "7");
    EXPECT_EQ(PayTexts(g), PaysAtBet(g, 1));
    EXPECT_EQ(w->prefs.values["Bet"], "1");
    EXPECT_EQ(w->prefs.values["Denom"], "2500");
    EXPECT_EQ(w->audio.OneShots(g.buttonSound), c.clicks);
    EXPECT_EQ(g.gameView->ChildCount(), children) << "the selector is gone after the frame";
  }
}

TEST(DenomSelector, CashEqualToTheNeedIsEnoughAndGoldOnlyAboveBetOne) {
  for (int bet = 1; bet <= 5; ++bet) {
    SCOPED_TRACE(bet);
    auto w = AtTable({.hands = 7, .bet = bet, .denom = 1, .cash = 3500});  // $5 x 7 hands
    ASSERT_TRUE(w->Tap("DenomButton"));
    toolkit::Element& five = DenomButton(*w, 500);
    EXPECT_TRUE(five.button->interactable);
    EXPECT_EQ(five.FirstText()->color, bet >= 2 ? palette::kGold : palette::kWhite);
    EXPECT_FALSE(DenomButton(*w, 2500).button->interactable);
  }
}

TEST(DenomSelector, BelowOneCreditPerHandOnlyOneCentIsOfferedAndTheBetStays) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 3});
  Game& g = w->game();
  ASSERT_TRUE(w->Tap("DenomButton"));
  for (std::int64_t cents : {5, 25, 100, 50000000}) {
    EXPECT_FALSE(DenomButton(*w, cents).button->interactable) << cents;
  }
  toolkit::Element& one = DenomButton(*w, 1);
  EXPECT_TRUE(one.button->interactable);
  EXPECT_EQ(one.image->sprite, "Images/bt_orange");
  w->TapElement(one);
  EXPECT_EQ(g._denom, 1);
  EXPECT_EQ(g._credit, 3);
  EXPECT_EQ(g._bet, 5);
  EXPECT_EQ(Shown(g.tableView->denomText), "1\xC2\xA2");
}

TEST(DenomSelector, TheRemainderStaysInTheCashAndCountsAgainAtASmallerDenomination) {
  auto w = AtTable({.hands = 7, .bet = 1, .denom = 25, .cash = 30005});
  Game& g = w->game();
  EXPECT_EQ(g._credit, 1200);
  ASSERT_TRUE(w->Tap("DenomButton"));
  w->TapElement(DenomButton(*w, 5));
  EXPECT_EQ(g._credit, 6001);
  EXPECT_EQ(g._cash, 30005);
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: 6001");
}

TEST(DenomSelector, BlocksTheTableAndClosesWithoutAChoice) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5});
  Game& g = w->game();
  ASSERT_TRUE(w->Tap("DenomButton"));
  w->audio.Clear();
  // DEAL and BET under the scrim, at their lower edges: beyond the reach of GET MORE COINS,
  // which ends just above BET's centre.
  for (const char* name : {"DealButton", "BetButton"}) {
    const toolkit::Rect box = w->Find(name)->ScreenRect();
    w->TapAt({box.centre.x, box.centre.y - box.half.y + 2});
  }
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_EQ(g._bet, 5);
  EXPECT_TRUE(w->audio.events.empty());

  w->TapElement(*Selector(*w, "DenomSelector")->Find("CloseButton"));
  EXPECT_EQ(Selector(*w, "DenomSelector"), nullptr);
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
  EXPECT_EQ(g._denom, 5);
  ASSERT_TRUE(w->Tap("BetButton"));
  EXPECT_EQ(g._bet, 1) << "the table answers again";
}

TEST(DenomSelector, GetMoreCoinsOpensTheShopAndCloses) {
  auto w = AtTable({});
  Game& g = w->game();
  ASSERT_TRUE(w->Tap("DenomButton"));
  EXPECT_FALSE(ShopShown(g));
  w->TapElement(*Selector(*w, "DenomSelector")->Find("GetCoinsButton"));
  EXPECT_TRUE(ShopShown(g));
  EXPECT_EQ(ShopCashText(g), "CASH: $300.00");
  EXPECT_EQ(ShopRows(g).size(), 6u);
  EXPECT_EQ(Selector(*w, "DenomSelector"), nullptr);
}

TEST(HandsSelector, ListsTheSixCountsAndTakesAnyWithoutACreditCheck) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 100});  // 20 credits
  Game& g = w->game();
  ASSERT_TRUE(w->Tap("HandButton"));
  toolkit::Element* selector = Selector(*w, "HandSelector");
  ASSERT_NE(selector, nullptr);
  const std::vector<int> counts = {3, 5, 7, 10, 25, 50};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    toolkit::Element* button = selector->Find("Hand_" + std::to_string(counts[i]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->position.y, 160 - 80 * static_cast<float>(i));
    EXPECT_TRUE(button->button->interactable);
    EXPECT_EQ(button->FirstText()->text, std::to_string(counts[i]));
  }

  w->audio.Clear();
  w->TapElement(*selector->Find("Hand_50"));
  EXPECT_EQ(g._hand, 50);
  EXPECT_EQ(g.tableView->cards.size(), 50u);
  EXPECT_EQ(Shown(g.tableView->handText), "50");
  EXPECT_EQ(Shown(g.tableView->totalText), "250");
  EXPECT_EQ(w->prefs.values["Hand"], "50");
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
  EXPECT_EQ(Selector(*w, "HandSelector"), nullptr);
  toolkit::Element* table = g.tableView->messageBoard->parent();
  EXPECT_EQ(g.tableView->messageBoard->SiblingIndex(), static_cast<int>(table->ChildCount()) - 1)
      << "the message board is drawn over the new hands";

  // The stake is checked at the deal, not here.
  ASSERT_TRUE(w->Tap("DealButton"));
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_NE(w->game().gameView->Find("Dialog"), nullptr);
}

TEST(RefreshCashDisplays, RewritesTheCashLinesWithoutSaving) {
  auto w = AtTable({.denom = 5, .cash = 30000});
  Game& g = w->game();
  const auto stored = w->prefs.values;
  const auto files = w->files.files;
  g._cash = 123456;
  g._credit = g._cash / g._denom;
  g.RefreshCashDisplays();
  EXPECT_EQ(Shown(g.tableView->cashNumber->element().FirstTextElement()), "CASH: $1,234.56");
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: 24691");
  if (g.cashNumber_main != nullptr) {
    EXPECT_EQ(Shown(g.cashNumber_main->element().FirstTextElement()), "CASH: $1,234.56");
  }
  EXPECT_EQ(w->prefs.values, stored);
  EXPECT_EQ(w->files.files, files);
}

}  // namespace
TEST(Selectors, ClearMarksTheCurrentChoicesAndSaysWhenTheBetIsLowered) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "CLASSIC" : "CLEAR");
    auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 30000, .classic = classic});
    Game& g = w->game();
    ASSERT_TRUE(w->Tap("HandButton"));
    for (const int n : {3, 5, 7, 10, 25, 50}) {
      const toolkit::Element* button = w->Find("Hand_" + std::to_string(n));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->image->outline.has_value(), !classic && n == 7) << n;
    }
    ASSERT_TRUE(w->Tap("CloseButton"));
    w->Frame();
    ASSERT_TRUE(w->Tap("DenomButton"));
    EXPECT_EQ(DenomButton(*w, 5).image->sprite, classic ? "Images/bt_orange" : "Images/bt_green");
    EXPECT_FALSE(DenomButton(*w, 25).image->outline.has_value());
    w->TapElement(DenomButton(*w, 2500));  // gold: only a bet of 1 fits
    ASSERT_EQ(g._bet, 1);
    if (classic) {
      EXPECT_FALSE(g.tableView->messageBoard->active)
          << "the original lowers the bet without a word";
    } else {
      EXPECT_TRUE(g.tableView->messageBoard->active);
      EXPECT_EQ(Shown(g.tableView->messageBoard->FirstTextElement()), "BET LOWERED TO 1");
    }
    // A choice that leaves the bet alone says nothing.
    g.tableView->messageBoard->active = false;
    ASSERT_TRUE(w->Tap("DenomButton"));
    w->TapElement(DenomButton(*w, 5));
    EXPECT_FALSE(g.tableView->messageBoard->active);
  }
}

}  // namespace quintaro::testing
