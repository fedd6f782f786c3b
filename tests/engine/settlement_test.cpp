// Settlement: the pay rule, the counts and win panels, the statistics and the win count-up.
#include <gtest/gtest.h>

#include <limits>

#include "screens/palette.h"
#include "screens/table_view.h"
#include "table_fixture.h"
#include "wallet/cash_file.h"

namespace quintaro::testing {
namespace {

// Cards never among the dealt hand below, so every hand may draw them from its own copy.
const std::vector<std::int32_t> kDealt = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};
const std::vector<std::int32_t> kJacks = {C(J, 2), C(J, 3), C(3, 1), C(6, 4), C(8, 2)};
const std::vector<std::int32_t> kTwoPair = {C(4, 1), C(4, 2), C(10, 3), C(10, 4), C(K, 1)};
const std::vector<std::int32_t> kLoser = {C(3, 2), C(6, 1), C(8, 3), C(10, 1), C(Q, 2)};
const std::vector<std::int32_t> kRoyal = {C(10, 3), C(J, 3), C(Q, 3), C(K, 3), C(A, 3)};

using Hands = std::vector<std::vector<std::int32_t>>;

// Three jacks-or-better hands, one two pair, three losers.
Hands SevenHands() {
  return {kJacks, kJacks, kJacks, kTwoPair, kLoser, kLoser, kLoser};
}

TEST(Settlement, PaysEveryHandFromThePayTableAtTheBet) {
  struct Case {
    int bet;
    std::int64_t denom;
    Hands hands;
    std::int32_t win;
  };
  for (const Case& c :
       {Case{5, 25, SevenHands(), 25}, Case{2, 25, SevenHands(), 10},
        Case{4, 5, {kRoyal, kLoser, kLoser}, 1000}, Case{5, 5, {kRoyal, kLoser, kLoser}, 4000}}) {
    const int n = static_cast<int>(c.hands.size());
    auto w = AtTable({.hands = n, .bet = c.bet, .denom = c.denom, .cash = 300000});
    Game& g = w->game();
    const std::int64_t before = g._cash;
    Deal(*w, kDealt);
    Draw(*w, c.hands);
    EXPECT_EQ(g._win, c.win) << "bet " << c.bet;
    EXPECT_EQ(g._cash, before - c.bet * n * c.denom + c.win * c.denom);
    EXPECT_EQ(g._credit, g._cash / c.denom);
    EXPECT_EQ(w->prefs.values["Cash"], std::to_string(g._cash)) << "saved with the win";
    EXPECT_TRUE(g.tableView->doubleObject->active);
    EXPECT_FALSE(g.tableView->plusObject->active);
  }
}

TEST(Settlement, CountTextsAndWinPanelsShowEachHand) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 25, .classic = true});
  Game& g = w->game();
  Deal(*w, kDealt);
  Draw(*w, SevenHands());
  EXPECT_EQ(Shown(g.tableView->countText[8]), "3x");
  EXPECT_EQ(Shown(g.tableView->countText[7]), "1x");
  EXPECT_EQ(Shown(g.tableView->countText[0]), "");
  EXPECT_EQ(Shown(g.tableView->winPanel[0]->FirstTextElement()), "JACKS OR BETTER");
  EXPECT_EQ(Shown(g.tableView->winPanel[3]->FirstTextElement()), "TWO PAIR");
  EXPECT_EQ(Shown(g.tableView->winPanel[5]->FirstTextElement()), "NOT A WINNING HAND");
  EXPECT_EQ(g.tableView->winPanel[0]->image->tint, g.colors[8].WithAlpha(0.7f));
  EXPECT_EQ(g.tableView->winPanel[5]->image->tint, (toolkit::Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: " + std::to_string(g._credit));
}

TEST(Settlement, ManyHandsTintOnlyAndKeepTheMainLabel) {
  auto w = AtTable({.hands = 25, .bet = 1, .classic = true});
  Game& g = w->game();
  Deal(*w, kDealt);
  Hands hands(25, kLoser);
  hands[3] = kJacks;
  Draw(*w, hands);
  EXPECT_EQ(Shown(g.tableView->winPanel[0]->FirstTextElement()), "NOT A WINNING HAND");
  for (std::size_t h = 1; h < 25; ++h) {
    EXPECT_EQ(g.tableView->winPanel[h]->FirstTextElement(), nullptr) << h;
    EXPECT_TRUE(g.tableView->winPanel[h]->active);
  }
  EXPECT_EQ(g.tableView->winPanel[3]->image->tint, g.colors[8].WithAlpha(0.7f));
}

TEST(Settlement, ClearNamesEachWinWithItsCreditsAndDimsTheLosers) {
  // 7 hands name the row and the credits; 25 hands the credits alone (the band's colour names
  // the row). A loser has no band and no words; its cards are dimmed until the next deal.
  for (const int n : {7, 25}) {
    SCOPED_TRACE(std::to_string(n) + " hands");
    auto w = AtTable({.hands = n, .bet = 2, .denom = 25});
    Game& g = w->game();
    Deal(*w, kDealt);
    Hands hands(static_cast<std::size_t>(n), kLoser);
    hands[0] = kJacks;
    hands[3] = kTwoPair;
    Draw(*w, hands);
    EXPECT_EQ(Shown(g.tableView->countText[8]), "1x") << "the pay table counts as before";
    EXPECT_EQ(Shown(g.tableView->winPanel[0]->FirstTextElement()), "JACKS OR BETTER 2");
    EXPECT_EQ(Shown(g.tableView->winPanel[3]->FirstTextElement()), n <= 10 ? "TWO PAIR 4" : "4");
    EXPECT_EQ(g.tableView->winPanel[3]->image->tint.WithAlpha(1), g.colors[7]);
    EXPECT_FALSE(g.tableView->winPanel[5]->active) << "a loser carries no band";
    const toolkit::Color dimmed = g.tableView->cards[5][0]->element().image->tint;
    EXPECT_LT(dimmed.r, 0.6f);
    EXPECT_EQ(g.tableView->cards[3][0]->element().image->tint, palette::kWhite)
        << "a winner is not dimmed";
    // The band lies along the bottom of its hand and leaves the top (the ranks) uncovered.
    const toolkit::Rect band = g.tableView->winPanel[3]->ScreenRect();
    const toolkit::Rect hand = g.tableView->winPanel[3]->parent()->ScreenRect();
    EXPECT_NEAR(band.centre.y - band.half.y, hand.centre.y - hand.half.y, 0.01);
    EXPECT_LT(2 * band.half.y, 0.4f * 2 * hand.half.y);
    EXPECT_EQ(g._win, 2 + 4) << "the money is the same in both displays";

    Deal(*w, kDealt);
    EXPECT_EQ(g.tableView->cards[5][0]->element().image->tint, palette::kWhite)
        << "the deal undims";
  }
}

TEST(Settlement, NoWinStillCountsThePlayAndSavesTheCash) {
  auto w = AtTable({.hands = 3, .bet = 1});
  Game& g = w->game();
  Deal(*w, kDealt);
  Draw(*w, {kLoser, kLoser, kLoser});
  EXPECT_EQ(g._win, 0);
  EXPECT_FALSE(g.tableView->doubleObject->active);
  EXPECT_TRUE(g.tableView->plusObject->active);
  EXPECT_EQ(Shown(g.tableView->winNumber->element().FirstTextElement()), "")
      << "the win stays hidden";
  EXPECT_EQ(w->audio.OneShots(g.win1Sound), 0);
  EXPECT_EQ(w->prefs.values["PlayCount1.4.0"], "1");
  EXPECT_EQ(w->prefs.values["GamePlayed"].substr(0, 2), "1|");
  EXPECT_EQ(w->prefs.values["Cash"], std::to_string(g._cash));
  EXPECT_TRUE(w->log.Contains("Count Games:1"));
}

TEST(Settlement, StatisticsAccumulateAcrossPlaysAndVariants) {
  auto w = AtTable({.hands = 3, .bet = 1, .denom = 25});
  Game& g = w->game();
  w->prefs.values["WinTotal"] = "1000";
  g.gamePlayed[0] = "41";
  g.gamePlayed[1] = "not a number";
  Deal(*w, kDealt);
  Draw(*w, {kJacks, kLoser, kLoser});
  EXPECT_EQ(w->prefs.values["WinTotal"], std::to_string(1000 + 1 * 25));
  EXPECT_EQ(g.gamePlayed[0], "42");
  EXPECT_EQ(g.gamePlayed[1], "not a number") << "only the variant played changes";
  EXPECT_TRUE(w->log.Contains("Count Games:1"));
}

TEST(Settlement, AWinNearTheLargestBalanceAndCountsSaturateInsteadOfWrapping) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();
  auto w = AtTable({.hands = 3, .bet = 5, .cash = kMax, .plays = kMaxCount});
  Game& g = w->game();
  w->prefs.values["WinTotal"] = std::to_string(kMax - 10);
  g.gamePlayed[0] = std::to_string(kMax);
  Deal(*w, kDealt);
  Draw(*w, {kRoyal, kLoser, kLoser});
  ASSERT_EQ(g._win, 4000);
  EXPECT_EQ(g._cash, kMax) << "4000 credits x 5 cents on top of 2^63 - 1 less the stake";
  EXPECT_EQ(g._credit, kMax / 5);
  EXPECT_EQ(w->prefs.values["Cash"], std::to_string(kMax));
  const auto file = w->files.ReadAll("playerinfolong.dat");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(wallet::DecodeCashFile(*file), kMax) << "no wrapped balance is saved";
  EXPECT_EQ(w->prefs.values["WinTotal"], std::to_string(kMax));
  EXPECT_EQ(w->prefs.values["PlayCount1.4.0"], std::to_string(kMaxCount));
  EXPECT_EQ(g.gamePlayed[0], std::to_string(kMax));
  EXPECT_TRUE(w->log.Contains("balance is at its limit"));
}

TEST(Settlement, WinCountsUpWithTheShortClipOrTheLoop) {
  for (int bet : {3, 4}) {  // one jacks-or-better hand pays the bet
    auto w = AtTable({.hands = 3, .bet = bet});
    Game& g = w->game();
    Deal(*w, kDealt);
    w->audio.Clear();
    Draw(*w, {kJacks, kLoser, kLoser});
    ASSERT_EQ(g._win, bet);
    const bool looped = bet > 3;
    EXPECT_EQ(w->audio.OneShots(g.win1Sound), looped ? 0 : 1);
    auto has = [&](const std::string& op, float value) {
      for (const AudioEvent& e : w->audio.events) {
        if (e.op == op && e.value == value && (op != "clip" || e.clip == g.win2Sound)) return true;
      }
      return false;
    };
    EXPECT_EQ(has("loop", 1), looped);
    EXPECT_FALSE(has("stop", 0)) << "still counting";
    w->RunUntil([&] { return !g.tableView->winNumber->counting(); });
    w->Frame();
    EXPECT_EQ(has("stop", 0), looped) << "the loop ends with the count";
    EXPECT_EQ(Shown(g.tableView->winNumber->element().FirstTextElement()), std::to_string(bet));
  }
}

TEST(Settlement, SoundOffMakesTheWinSilent) {
  auto w = AtTable({.hands = 3, .bet = 5});
  Game& g = w->game();
  g.isSound = false;
  Deal(*w, kDealt);
  w->audio.Clear();
  Draw(*w, {kJacks, kJacks, kLoser});
  w->RunFor(3);
  EXPECT_EQ(g._win, 10);
  EXPECT_TRUE(w->audio.events.empty());
}

}  // namespace
}  // namespace quintaro::testing
