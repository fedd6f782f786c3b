// Double-up: the comparison, the money moved by each gamble, chains, displays and sounds.
#include <gtest/gtest.h>

#include <limits>

#include "engine/play_state.h"
#include "screens/table_view.h"
#include "table_fixture.h"

namespace quintaro::testing {
namespace {

__extension__ using Wide = __int128;  // wider than the money, to check it never wraps

const std::vector<std::int32_t> kDealt = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};
const std::vector<std::int32_t> kJacks = {C(J, 2), C(J, 3), C(3, 1), C(6, 4), C(8, 2)};
const std::vector<std::int32_t> kTwoPair = {C(4, 1), C(4, 2), C(10, 3), C(10, 4), C(K, 1)};
const std::vector<std::int32_t> kLoser = {C(3, 2), C(6, 1), C(8, 3), C(10, 1), C(Q, 2)};

// Plays one hand to a win of `hands` x pay of `winner`, or of the given hands.
void WinPlay(World& w, const std::vector<std::vector<std::int32_t>>& hands) {
  Deal(w, kDealt);
  Draw(w, hands);
  ASSERT_GT(w.game()._win, 0);
  w.RunFor(6);  // let the count-up finish
}

// One gamble: the dealer card and the picked card (at position 1), with fillers.
void Gamble(World& w, std::int32_t dealer, std::int32_t pick) {
  std::vector<std::int32_t> five = {dealer, pick};
  for (std::int32_t filler : {C(3, 4), C(4, 4), C(5, 4), C(6, 3)}) {
    if (filler != dealer && filler != pick && five.size() < 5) five.push_back(filler);
  }
  w.ScriptDoubleUp(five);
  ASSERT_TRUE(w.Tap("DoubleButton"));
  ASSERT_GE(w.RunUntil([&] { return w.game()._state == play_state::kPicking; }), 0)
      << "the dealer card turned";
  w.TapElement(w.game().tableView->cards0[1]->element());
  w.RunUntil([&] { return w.game()._state == play_state::kReady; });
}

std::string Message(World& w) {
  return Shown(w.game().tableView->messageBoard->FirstTextElement());
}

TEST(DoubleUp, HigherRankOrAPickedAceWins) {
  struct Case {
    std::int32_t dealer, pick;
    bool wins;
  };
  for (const Case& c : {Case{C(7, 1), C(K, 2), true}, Case{C(7, 1), C(7, 2), false},
                        Case{C(7, 1), C(2, 2), false}, Case{C(A, 1), C(A, 2), true},
                        Case{C(A, 1), C(K, 2), false}, Case{C(K, 1), C(A, 2), true}}) {
    auto w = AtTable({.hands = 5, .bet = 1});
    WinPlay(*w, {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair});
    Gamble(*w, c.dealer, c.pick);
    EXPECT_EQ(Message(*w), c.wins ? "YOU WIN" : "GAME OVER") << c.dealer << " vs " << c.pick;
    EXPECT_EQ(w->game().tableView->doubleObject->active, c.wins);
    EXPECT_EQ(w->game().tableView->plusObject->active, !c.wins);
  }
}

TEST(DoubleUp, TenCreditChainWonThenLostReturnsNothing) {
  auto w = AtTable({.hands = 5, .bet = 1, .denom = 5, .cash = 30000});
  Game& g = w->game();
  const std::int64_t before = g._cash;
  WinPlay(*w, {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair});
  ASSERT_EQ(g._win, 10);
  const std::int64_t cash = g._cash, credit = g._credit;

  Gamble(*w, C(7, 1), C(K, 2));
  EXPECT_EQ(g._cash, cash + 50);
  EXPECT_EQ(g._credit, credit + 10);
  EXPECT_EQ(g.tableView->winNumber->current(), 10) << "counts from the stake";
  w->RunFor(3);
  EXPECT_EQ(Shown(g.tableView->winNumber->element().FirstTextElement()), "20");
  EXPECT_EQ(w->prefs.values["Cash"], std::to_string(g._cash));

  Gamble(*w, C(9, 1), C(4, 2));
  EXPECT_EQ(g._cash, cash - 50);
  EXPECT_EQ(g._credit, credit - 10);
  EXPECT_EQ(Shown(g.tableView->winNumber->element().FirstTextElement()), "");
  EXPECT_EQ(g._cash, before - 5 * 5) << "the play returned nothing beyond its stake";
  EXPECT_EQ(g._win, 10) << "the gamble never changes the play's win";
  EXPECT_FALSE(g.tableView->doubleObject->active);
}

TEST(DoubleUp, ThreeWinsOnTwentyFiveCredits) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5});
  Game& g = w->game();
  WinPlay(*w, {kJacks, kJacks, kJacks, kTwoPair, kLoser, kLoser, kLoser});
  ASSERT_EQ(g._win, 25);
  const std::int64_t credit_after_play = g._credit;
  const std::int64_t total_before = std::stoll(w->prefs.values["WinTotal"]);
  std::vector<std::pair<std::int64_t, std::int64_t>> counts;
  for (int i = 0; i < 3; ++i) {
    Gamble(*w, C(2, 1), C(8, 2));
    counts.emplace_back(g.tableView->winNumber->current(), g.tableView->winNumber->number());
    w->RunFor(4);
  }
  EXPECT_EQ(counts,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{25, 50}, {50, 100}, {100, 200}}));
  EXPECT_EQ(g._credit - credit_after_play, 25 + 50 + 100) << "200 credits in all from the play";
  EXPECT_EQ(g._double, 3);
  EXPECT_EQ(std::stoll(w->prefs.values["WinTotal"]) - total_before, (25 + 50 + 100) * 5);
}

TEST(DoubleUp, SoundFollowsTheStake) {
  auto w = AtTable({.hands = 3, .bet = 2});
  Game& g = w->game();
  WinPlay(*w, {kJacks, kLoser, kLoser});
  ASSERT_EQ(g._win, 2);
  w->audio.Clear();
  Gamble(*w, C(2, 1), C(9, 2));
  EXPECT_EQ(w->audio.OneShots(g.win1Sound), 1) << "2 -> 4: a stake of 2 is not above 3";
  w->RunFor(4);
  w->audio.Clear();
  Gamble(*w, C(2, 1), C(9, 2));
  EXPECT_EQ(w->audio.OneShots(g.win1Sound), 0) << "4 -> 8 loops the big win sound";
  bool looped = false;
  for (const AudioEvent& e : w->audio.events) looped |= e.op == "loop" && e.value == 1;
  EXPECT_TRUE(looped);
}

TEST(DoubleUp, DisplaysLeaveTheWinOutWhileTheGambleRuns) {
  auto w = AtTable({.hands = 5, .bet = 1});
  Game& g = w->game();
  WinPlay(*w, {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair});
  w->ScriptDoubleUp({C(2, 1), C(9, 2), C(3, 4), C(4, 4), C(5, 4)});
  w->Tap("DoubleButton");
  EXPECT_EQ(g._state, play_state::kDealerTurning);
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: " + std::to_string(g._credit - g._win));
  EXPECT_EQ(Message(*w), "SELECT HIGHER CARD");
  for (std::int32_t code : g._cards[0]) EXPECT_GE(code % 100, 2) << "natural cards only";
  w->RunUntil([&] { return g._state == play_state::kPicking; });
  w->TapElement(g.tableView->cards0[0]->element());
  EXPECT_EQ(g._state, play_state::kPicking) << "the face-up dealer card cannot be picked";
  for (toolkit::Element* button : g.tableView->buttons) EXPECT_FALSE(button->button->interactable);
}

TEST(DoubleUp, NotOfferedWithoutAWinOrDuringAPlay) {
  auto w = AtTable({.hands = 3, .bet = 1});
  Game& g = w->game();
  g.onDouble();
  EXPECT_EQ(g._state, play_state::kReady);
  Deal(*w, kDealt);
  g._win = 5;
  g.onDouble();
  EXPECT_EQ(g._state, play_state::kHolding);
}

TEST(DoubleUp, WinTotalStopsAtItsLimitsInsteadOfWrapping) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    auto w = AtTable({.hands = 3, .bet = 5, .denom = 25});
    Game& g = w->game();
    WinPlay(*w, {kJacks, kLoser, kLoser});
    w->prefs.values["WinTotal"] = std::to_string(won ? kMax - 1 : kMin + 1);
    const std::int64_t cash = g._cash;
    Gamble(*w, C(5, 1), won ? C(A, 2) : C(3, 2));
    EXPECT_EQ(g._cash, cash + (won ? 5 : -5) * 25);
    EXPECT_EQ(w->prefs.values["WinTotal"], std::to_string(won ? kMax : kMin));
  }
}

TEST(DoubleUp, ChainEndsBeforeTheMoneyWouldOverflow) {
  // A 50-hand royal at the largest denomination, then won gambles until the offer goes.
  auto w = AtTable({.hands = 50, .bet = 5, .denom = 50000000, .cash = 250LL * 50000000});
  Game& g = w->game();
  const std::vector<std::int32_t> royal = {C(10, 3), C(J, 3), C(Q, 3), C(K, 3), C(A, 3)};
  Deal(*w, royal);
  Hold(*w, {0, 1, 2, 3, 4});
  Draw(*w);
  ASSERT_EQ(g._win, 50 * 4000);
  Wide expected = g._cash;
  int gambles = 0;
  while (g.tableView->doubleObject->active && gambles < 64) {
    const Wide stake = static_cast<Wide>(g._win) << g._double;
    Gamble(*w, C(2, 1), C(A, 2));
    expected += stake * g._denom;
    ++gambles;
    ASSERT_EQ(static_cast<Wide>(g._cash), expected) << "after gamble " << gambles;
  }
  EXPECT_LT(gambles, 64);
  EXPECT_GT(gambles, 10);
  EXPECT_TRUE(g.tableView->plusObject->active);
  g.onDouble();
  EXPECT_EQ(g._state, play_state::kReady) << "no further gamble can start";
}

TEST(DoubleUp, AQuickDoubleAfterAWonGambleShowsEveryFace) {
  // The gamble reveal turns the last cards at speed 3 and ends while the last flip still runs;
  // DOUBLE tapped then closes that card mid-flip, and the next gamble picks it.
  const std::vector<std::int32_t> first = {C(7, 1), C(K, 2), C(3, 4), C(4, 4), C(5, 4)};
  const std::vector<std::int32_t> second = {C(6, 1), C(3, 3), C(4, 3), C(5, 3), C(Q, 2)};
  for (int frames_after_gamble = 0; frames_after_gamble <= 10; frames_after_gamble += 2) {
    auto w = AtTable({.hands = 5, .bet = 1, .speed = 3});
    Game& g = w->game();
    WinPlay(*w, {kTwoPair, kTwoPair, kTwoPair, kTwoPair, kTwoPair});
    w->ScriptDoubleUp(first);
    ASSERT_TRUE(w->Tap("DoubleButton"));
    ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kPicking; }), 0);
    w->TapElement(g.tableView->cards0[1]->element());
    ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kReady; }), 0);
    ASSERT_EQ(Message(*w), "YOU WIN");

    w->RunFrames(frames_after_gamble);
    w->ScriptDoubleUp(second);
    ASSERT_TRUE(w->Tap("DoubleButton"));
    ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kPicking; }), 0);
    w->TapElement(g.tableView->cards0[4]->element());
    ASSERT_GE(w->RunUntil([&] { return g._state == play_state::kReady; }), 0);
    w->RunFor(0.5);  // every flip has ended
    EXPECT_EQ(Message(*w), "YOU WIN");
    for (std::size_t i = 0; i < 5; ++i) {
      const std::string& sprite = g.tableView->cards0[i]->element().image->sprite;
      EXPECT_TRUE(sprite == Card::FaceSprite(second[i], true) ||
                  sprite == Card::FaceSprite(second[i], false))
          << "card " << i << " shows " << sprite << ", DOUBLE " << frames_after_gamble
          << " frames after the gamble";
    }
  }
}

}  // namespace
}  // namespace quintaro::testing
