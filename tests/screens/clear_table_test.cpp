// The CLEAR table display and its choice: stored like the other switches, results that cover no
// rank, prompts that cover no result, the gamble's marks and stake, the big-win show, the toast
// and the tall-screen layout.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "engine/prefs_keys.h"
#include "engine/table_fixture.h"
#include "screens/palette.h"
#include "screens/table_view.h"
#include "support/shop_view.h"
#include "toolkit/query.h"

namespace quintaro::testing {
namespace {

const std::vector<std::int32_t> kDealt = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};
const std::vector<std::int32_t> kTwoPair = {C(4, 1), C(4, 2), C(10, 3), C(10, 4), C(K, 1)};
const std::vector<std::int32_t> kFourKings = {C(K, 1), C(K, 2), C(K, 3), C(K, 4), C(3, 1)};
const std::vector<std::int32_t> kLoser = {C(3, 2), C(6, 1), C(8, 3), C(10, 1), C(Q, 2)};

bool Apart(const toolkit::Rect& a, const toolkit::Rect& b) {
  return std::abs(a.centre.x - b.centre.x) >= a.half.x + b.half.x - 0.01f ||
         std::abs(a.centre.y - b.centre.y) >= a.half.y + b.half.y - 0.01f;
}

TEST(TableDisplay, ClearForANewPlayerSwitchedInMoreOptionsAndKept) {
  MemoryPrefs prefs;
  {
    WorldOptions options;
    options.prefs = &prefs;
    World w(options);
    Game& g = w.game();
    EXPECT_FALSE(ShowsClassic(g)) << "a new player gets CLEAR";
    g.onGame(engine::jacks_or_better);
    w.Frame();
    const toolkit::Element* old_panel = g.tableView->cardPanel;
    ASSERT_TRUE(w.Tap("OptionsButton"));
    ASSERT_TRUE(w.Tap("MoreButton"));
    ASSERT_NE(w.Find("OddsButton"), nullptr) << "the odds are reached from the same panel";
    ASSERT_TRUE(w.Tap("DisplayButton"));
    EXPECT_TRUE(ShowsClassic(g));
    EXPECT_EQ(prefs.values[keys::kTableDisplay], "CLASSIC");
    EXPECT_EQ(Shown(w.Find("DisplayButton")->FirstTextElement()), "CLASSIC");
    EXPECT_NE(g.tableView->cardPanel, old_panel) << "the table is built again in the new display";
    // The panels stay over the rebuilt table and close in order.
    ASSERT_TRUE(w.Tap("CloseButton"));
    ASSERT_TRUE(w.Tap("CloseButton"));
    w.Frame();
    EXPECT_NE(w.Find("DealButton"), nullptr);
    EXPECT_TRUE(toolkit::ReachableAt(w.scene(), *w.Find("DealButton")));
  }
  WorldOptions options;
  options.prefs = &prefs;
  World again(options);
  EXPECT_TRUE(ShowsClassic(again.game())) << "kept for the next run";
}

TEST(TableDisplay, ClearIdlePromptNeverCoversAResult) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "CLASSIC" : "CLEAR");
    auto w = AtTable({.hands = 7, .classic = classic});
    Game& g = w->game();
    w->RunFrames(181);
    EXPECT_TRUE(g.tableView->idleBoard->active) << "a fresh table shows its prompts";
    Deal(*w, kDealt);
    Draw(*w, {kTwoPair, kLoser, kLoser, kLoser, kLoser, kLoser, kLoser});
    w->RunFrames(600);
    EXPECT_EQ(g.tableView->idleBoard->active, classic) << "CLEAR leaves the result in sight";
  }
}

TEST(TableDisplay, BestAndHeldNeverOverlapInEitherDisplay) {
  for (const bool classic : {true, false}) {
    SCOPED_TRACE(classic ? "CLASSIC" : "CLEAR");
    auto w = AtTable({.classic = classic});
    Game& g = w->game();
    for (std::size_t i = 0; i < 5; ++i) {
      const toolkit::Element& card = g.tableView->cards0[i]->element();
      const toolkit::Rect mark = g.tableView->hintMarks[i]->ScreenRect();
      const toolkit::Rect face = card.ScreenRect();
      // The held mark's tab runs along the card's lowest fifth.
      const float tab_top = face.centre.y - face.half.y + 0.2f * 2 * face.half.y;
      EXPECT_GT(mark.centre.y - mark.half.y, tab_top) << "card " << i;
      EXPECT_LT(mark.centre.y + mark.half.y, face.centre.y + face.half.y);
      // Right of the rank in the upper left corner.
      EXPECT_GT(mark.centre.x - mark.half.x, face.centre.x - face.half.x + 0.3f * 2 * face.half.x);
    }
  }
}

TEST(TableDisplay, ClearGambleShowsTheStakeTheDealerAndKeepsThePick) {
  auto w = AtTable({.hands = 5});
  Game& g = w->game();
  Deal(*w, kDealt);
  Draw(*w, {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair});
  w->RunFor(6);
  const std::int32_t win = g._win;
  ASSERT_GT(win, 0);
  w->ScriptDoubleUp({C(7, 1), C(K, 2), C(3, 4), C(4, 4), C(5, 4)});
  ASSERT_TRUE(w->Tap("DoubleButton"));
  ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kPicking; }), 0);
  EXPECT_EQ(Shown(g.tableView->winCaption), "STAKE");
  EXPECT_EQ(Shown(w->Find("WinText")), std::to_string(win)) << "the amount at stake";
  ASSERT_NE(g.tableView->dealerMark, nullptr);
  EXPECT_TRUE(g.tableView->dealerMark->ActiveInHierarchy());
  EXPECT_NEAR(g.tableView->dealerMark->position.x, g.tableView->cards0[0]->element().position.x,
              0.01);
  w->TapElement(g.tableView->cards0[1]->element());
  ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kReady; }), 0);
  EXPECT_EQ(Shown(g.tableView->messageBoard->FirstTextElement()), "YOU WIN");
  EXPECT_TRUE(g.tableView->pickMark->ActiveInHierarchy())
      << "the pick stays marked after the reveal";
  EXPECT_NEAR(g.tableView->pickMark->position.x, g.tableView->cards0[1]->element().position.x,
              0.01);
  EXPECT_TRUE(g.tableView->dealerMark->ActiveInHierarchy());
  EXPECT_EQ(Shown(g.tableView->winCaption), "WIN");
  Deal(*w, kDealt);
  EXPECT_FALSE(g.tableView->pickMark->ActiveInHierarchy()) << "until the next deal";
  EXPECT_FALSE(g.tableView->dealerMark->ActiveInHierarchy());
}

TEST(TableDisplay, ClearBigWinShowEndsOnATapThatStillDeals) {
  struct Case {
    std::vector<std::int32_t> main;
    bool big;
  };
  for (const Case& c : {Case{kFourKings, true}, Case{kTwoPair, false}}) {
    auto w = AtTable({.hands = 3, .bet = 5});
    Game& g = w->game();
    Deal(*w, kDealt);
    Draw(*w, {c.main, kLoser, kLoser});
    ASSERT_GT(g._win, 0);
    EXPECT_EQ(g.tableView->celebration != nullptr, c.big);
    if (!c.big) continue;
    EXPECT_GE(w->audio.OneShots(g.win1Sound), 1) << "the win sound";
    // The tap on DEAL both ends the show and deals.
    w->ScriptDeal(kDealt);
    ASSERT_TRUE(w->Tap("DealButton"));
    EXPECT_EQ(g.tableView->celebration, nullptr);
    EXPECT_EQ(g._state, play_state::kDealing);
  }
}

TEST(TableDisplay, ClearBigWinAlsoForTwentyTimesTheStake) {
  // A royal on a side hand at bet 1 pays 250 on a stake of 7 (35x): a show, though the main
  // hand lost.
  const std::vector<std::int32_t> royal = {C(10, 3), C(J, 3), C(Q, 3), C(K, 3), C(A, 3)};
  auto w = AtTable({.hands = 7, .bet = 1});
  Game& g = w->game();
  Deal(*w, kDealt);
  Draw(*w, {kLoser, royal, kLoser, kLoser, kLoser, kLoser, kLoser});
  EXPECT_EQ(g._win, 250);
  EXPECT_NE(g.tableView->celebration, nullptr);
  w->RunFor(4);
  EXPECT_EQ(g.tableView->celebration, nullptr) << "it ends by itself";
}

TEST(TableDisplay, ClearToastSaysWhatArrived) {
  for (const bool classic : {false, true}) {
    auto w = AtTable({.classic = classic});
    Game& g = w->game();
    ASSERT_TRUE(w->Tap("PlusButton"));
    ASSERT_TRUE(g.ResultBuyItem(std::string(Game::PREFIX) + "6", "t1"));
    w->Frame();
    const toolkit::Element* toast = g.shopView->Find("CoinsToast");
    if (classic) {
      EXPECT_EQ(toast, nullptr);
      continue;
    }
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->ActiveInHierarchy());
    EXPECT_EQ(Shown(toast), "+3,600,000 COINS");
    w->RunFor(3.5);
    EXPECT_FALSE(toast->ActiveInHierarchy()) << "short";
    g.GetAdReward();
    EXPECT_EQ(Shown(toast), "+50 COINS");
  }
}

TEST(TableDisplay, ClearTallScreensGiveTheirHeightToTheCards) {
  // 390 x 844 and 412 x 915 CSS px phones against the reference; 3:4 keeps the reference grid.
  struct Shape {
    platform::ScreenMetrics metrics;
    bool taller;
  };
  auto card_width = [](const platform::ScreenMetrics& metrics, int hands, bool classic) {
    auto w = AtTable({.hands = hands, .screen = metrics, .classic = classic});
    return w->game().tableView->cards[1][0]->element().size.x;
  };
  for (const Shape s : {Shape{{1170, 2532, 460}, true}, Shape{{1082, 2402, 420}, true},
                        Shape{{1536, 2048, 264}, false}}) {
    SCOPED_TRACE(std::to_string(s.metrics.width_px) + "x" + std::to_string(s.metrics.height_px));
    for (const int hands : {3, 5, 7, 10, 25, 50}) {
      SCOPED_TRACE(std::to_string(hands) + " hands");
      const float reference = card_width({640, 1136, 326}, hands, true);
      const float clear = card_width(s.metrics, hands, false);
      EXPECT_GE(clear, reference - 0.01f) << "never smaller";
      if (s.taller && hands >= 25) {
        EXPECT_GT(clear, reference * 1.1f) << "larger cards";
      }
      if (!s.taller) {
        EXPECT_EQ(clear, reference);
      }

      // Every hand on the screen, clear of the pay table, the main hand and each other.
      auto w = AtTable({.hands = hands, .screen = s.metrics});
      Game& g = w->game();
      const toolkit::Rect main = g.tableView->cards0[0]->element().ScreenRect();
      float lowest_pay = 1e9f;
      for (const toolkit::Element* pay : g.tableView->rewardText) {
        const toolkit::Rect r = pay->parent()->ScreenRect();
        lowest_pay = std::min(lowest_pay, r.centre.y - r.half.y);
      }
      for (std::size_t h = 1; h < g.tableView->cards.size(); ++h) {
        const toolkit::Rect hand = g.tableView->cards[h][0]->element().parent()->ScreenRect();
        EXPECT_LE(hand.centre.x + hand.half.x, g.W_WIDTH / 2 + 0.01f);
        EXPECT_GE(hand.centre.x - hand.half.x, -g.W_WIDTH / 2 - 0.01f);
        EXPECT_LE(hand.centre.y + hand.half.y, lowest_pay + 0.01f) << "hand " << h;
        EXPECT_GE(hand.centre.y - hand.half.y, main.centre.y + main.half.y - 2) << "hand " << h;
        for (std::size_t k = 1; k < h; ++k) {
          EXPECT_TRUE(Apart(hand, g.tableView->cards[k][0]->element().parent()->ScreenRect()))
              << h << " and " << k;
        }
      }
      const toolkit::Rect stake = w->Find("HandButton")->ScreenRect();
      EXPECT_GE(main.centre.y - main.half.y, stake.centre.y + stake.half.y);
    }
  }
}

TEST(TableDisplay, ClearFiftyHandCardsOnATallPhoneInScreenPixels) {
  // The height of a 50-hand card, in the screen's own pixels and in CSS pixels (390 wide at 3
  // device pixels each), the reference phone counted at one pixel per unit.
  auto height_px = [](const platform::ScreenMetrics& metrics, bool classic) {
    auto w = AtTable({.hands = 50, .screen = metrics, .classic = classic});
    const Game& g = w->game();
    return 2 * w->game().tableView->cards[1][0]->element().ScreenRect().half.y * g.S_WIDTH /
           g.W_WIDTH;
  };
  const float reference = height_px({640, 1136, 326}, false);
  const float tall_classic = height_px({1170, 2532, 460}, true);
  const float tall_clear = height_px({1170, 2532, 460}, false);
  std::cout << "50-hand card height: 640x1136 " << reference << " px; 390x844@3 CLASSIC "
            << tall_classic << " px (" << tall_classic / 3 << " CSS px), CLEAR " << tall_clear
            << " px (" << tall_clear / 3 << " CSS px)\n";
  EXPECT_GT(tall_clear, tall_classic * 1.1f);
}

}  // namespace
}  // namespace quintaro::testing
