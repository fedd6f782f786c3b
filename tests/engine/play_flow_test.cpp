// Whole plays through the table's buttons: stake check, holds on every hand, the draw from
// per-hand copies, the reveal's timing, the dealt-hand message and the hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/play_state.h"
#include "screens/table_view.h"
#include "support/shop_view.h"
#include "table_fixture.h"
#include "toolkit/query.h"

namespace quintaro::testing {
namespace {

const std::vector<std::int32_t> kNothing = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};

bool DialogOpen(World& w, const std::string& title) {
  std::function<bool(const toolkit::Element&)> has = [&](const toolkit::Element& e) {
    if (!e.ActiveInHierarchy()) return false;
    if (e.text && e.text->text == title) return true;
    for (const auto& child : e.children()) {
      if (has(*child)) return true;
    }
    return false;
  };
  return has(*w.game().gameView);
}

TEST(PlayFlow, StakeEqualToTheCreditDealsAndLeavesNothing) {
  auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 175});  // 35 credits
  ASSERT_EQ(w->game()._credit, 35);
  Deal(*w, kNothing);
  EXPECT_EQ(w->game()._state, play_state::kHolding);
  EXPECT_EQ(w->game()._credit, 0);
  EXPECT_EQ(w->game()._cash, 0);
  EXPECT_EQ(Shown(w->game().tableView->creditText), "CREDIT: 0");
}

TEST(PlayFlow, OneCreditShortOpensTheDialogAndTakesNothing) {
  for (bool get_coins : {true, false}) {
    auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 170});  // 34 credits
    w->Tap("DealButton");
    EXPECT_EQ(w->game()._state, play_state::kReady);
    EXPECT_EQ(w->game()._cash, 170);
    EXPECT_EQ(w->game()._credit, 34);
    EXPECT_EQ(w->audio.OneShots(w->game().dealSound), 1) << "the deal sound has played";
    ASSERT_TRUE(DialogOpen(*w, "NOT ENOUGH CREDIT"));
    ASSERT_TRUE(w->TapLabel(get_coins ? "GET COINS" : "CLOSE"));
    w->Frame();
    EXPECT_FALSE(DialogOpen(*w, "NOT ENOUGH CREDIT"));
    EXPECT_EQ(ShopShown(w->game()), get_coins);
    if (get_coins) {
      EXPECT_EQ(ShopCashText(w->game()), "CASH: $1.70");
    }
    EXPECT_EQ(w->game()._cash, 170);
  }
}

TEST(PlayFlow, HoldsAreMirroredOnEveryHandAndReleased) {
  auto w = AtTable({.hands = 10});
  Deal(*w, kNothing);
  Game& g = w->game();
  Hold(*w, {2});
  EXPECT_TRUE(g.tableView->cards0[2]->isHeld);
  EXPECT_EQ(g.tableView->cards0[2]->element().ChildCount(), 1u) << "the held mark";
  for (std::size_t h = 1; h < g.tableView->cards.size(); ++h) {
    EXPECT_TRUE(g.tableView->cards[h][2]->isHeld);
    EXPECT_TRUE(g.tableView->cards[h][2]->isOpen) << "turned face up at once on hand " << h;
    EXPECT_EQ(g.tableView->cards[h][2]->element().image->sprite, Card::FaceSprite(C(7, 3), false));
    EXPECT_EQ(g.tableView->cards[h][2]->element().ChildCount(), 0u) << "no mark on the other hands";
    EXPECT_FALSE(g.tableView->cards[h][1]->isOpen);
  }
  Hold(*w, {2});
  for (std::size_t h = 1; h < g.tableView->cards.size(); ++h) {
    EXPECT_FALSE(g.tableView->cards[h][2]->isHeld);
    EXPECT_FALSE(g.tableView->cards[h][2]->isOpen);
  }
  w->Frame();
  EXPECT_EQ(g.tableView->cards0[2]->element().ChildCount(), 0u);
}

TEST(PlayFlow, AllFiveHeldEveryHandKeepsTheDealtHand) {
  auto w = AtTable({.hands = 5, .bet = 1});
  const std::vector<std::int32_t> two_pair = {C(3, 1), C(3, 2), C(9, 3), C(9, 4), C(K, 1)};
  Deal(*w, two_pair);
  Hold(*w, {0, 1, 2, 3, 4});
  const auto requests = w->random.requests.size();
  Draw(*w);
  Game& g = w->game();
  EXPECT_EQ(w->random.requests.size(), requests) << "nothing is drawn";
  for (int h = 0; h < 5; ++h) {
    EXPECT_EQ(std::vector<std::int32_t>(g._cards[h].begin(), g._cards[h].end()), two_pair);
    EXPECT_EQ(g.TYPES[g.reward_type[g._result[h]]], "TWO PAIR");
  }
  EXPECT_EQ(g._win, 5 * 2);
  EXPECT_EQ(Shown(g.tableView->countText[7]), "5x");
}

TEST(PlayFlow, FiftyHandsDrawFromTheirOwnCopiesOfTheRemainingDeck) {
  auto w = AtTable({.hands = 50, .bet = 1});
  Deal(*w, kNothing);
  const std::vector<std::int32_t> remaining = w->game()._deck;
  ASSERT_EQ(remaining.size(), 47u);
  Draw(*w);
  Game& g = w->game();
  EXPECT_EQ(g._deck, remaining) << "the deck itself is not changed";
  std::multiset<std::int32_t> others;
  for (int h = 1; h < 50; ++h) {
    std::set<std::int32_t> hand(g._cards[h].begin(), g._cards[h].end());
    EXPECT_EQ(hand.size(), 5u) << "a hand never holds a card twice";
    for (std::int32_t code : g._cards[h]) {
      EXPECT_EQ(std::count(kNothing.begin(), kNothing.end(), code), 0) << "a dealt card drawn";
      EXPECT_TRUE(std::count(remaining.begin(), remaining.end(), code) == 1);
      others.insert(code);
    }
  }
  // 245 cards from 47: the same card appears in several hands.
  EXPECT_LT(std::set<std::int32_t>(others.begin(), others.end()).size(), others.size());
  for (int h = 1; h < 50; ++h) {
    for (const Card* card : g.tableView->cards[h]) EXPECT_TRUE(card->isOpen);
  }
}

TEST(PlayFlow, DealtWinIsShownAndPaidOnlyIfTheFinalHandWins) {
  auto w = AtTable({.hands = 3, .bet = 1});
  Game& g = w->game();
  Deal(*w, {C(J, 1), C(J, 2), C(4, 3), C(7, 4), C(9, 1)});
  EXPECT_EQ(Shown(g.tableView->messageBoard->FirstTextElement()), "JACKS OR BETTER");
  EXPECT_TRUE(g.tableView->messageBoard->active);
  EXPECT_EQ(Shown(g.tableView->countText[8]), "1x");
  EXPECT_EQ(w->audio.OneShots(g.handSound), 1);
  // Nothing held: every hand draws five losing cards.
  const std::vector<std::int32_t> loser = {C(2, 2), C(5, 3), C(8, 4), C(10, 1), C(Q, 3)};
  Draw(*w, {loser, loser, loser});
  EXPECT_EQ(g._win, 0);
  EXPECT_EQ(Shown(g.tableView->countText[8]), "");
  EXPECT_FALSE(g.tableView->doubleObject->active);
}

TEST(PlayFlow, HoldHintOnlyWhileAtMostTenPlaysAreSettled) {
  for (int plays : {0, 10, 11}) {
    auto w = AtTable({.plays = plays});
    Deal(*w, kNothing);
    const bool shown = w->game().tableView->messageBoard->active &&
                       Shown(w->game().tableView->messageBoard->FirstTextElement()) ==
                           "TAP OR SWIPE CARDS TO HOLD";
    EXPECT_EQ(shown, plays <= 10) << plays;
  }
}

int Frames(double seconds) {
  return static_cast<int>(std::ceil(seconds * 60 - 1e-6));
}

TEST(PlayFlow, RevealTimingFollowsTheSpeed) {
  for (int speed : {1, 4}) {
    auto w = AtTable({.hands = 7, .speed = speed});
    w->ScriptDeal(kNothing);
    w->Tap("DealButton");  // waits count from the frame of the tap
    const int frames = w->RunUntil([&] { return w->game()._state == play_state::kHolding; });
    const int per_card = Frames(0.07) + Frames((5 - speed) * 0.07);
    EXPECT_EQ(frames, 5 * per_card) << "speed " << speed;
  }
}

TEST(PlayFlow, DrawAtSpeedFourTurnsTheMainCardsThenTheOtherHands) {
  auto w = AtTable({.hands = 7, .speed = 4});
  Deal(*w, kNothing);
  Hold(*w, {0, 1});
  w->Tap("DealButton");
  // The closing pass turns the three unheld cards down at once, then each takes 0.14 s.
  const int main_frames = 3 * (Frames(0.07) + Frames(0.07));
  const int frames = w->RunUntil([&] { return w->game()._state == play_state::kReady; });
  const int others = 6 * Frames((7 * 0.01 + 0.5) / 7);
  EXPECT_EQ(frames, main_frames + others + Frames(0.1));
}

TEST(PlayFlow, AQuickDrawAfterASlowDealShowsEveryDrawnFace) {
  // At speeds 1 to 3 the last dealt card is still flipping when DRAW becomes tappable; the
  // draw's closing pass turns it down mid-flip, and the reveal must still show its new face.
  const std::vector<std::int32_t> drawn = {C(3, 2), C(4, 3), C(6, 4), C(8, 1), C(10, 2)};
  for (int speed : {1, 2, 3}) {
    for (int frames_after_deal = 0; frames_after_deal <= 12; ++frames_after_deal) {
      auto w = AtTable({.hands = 3, .speed = speed});
      Deal(*w, kNothing);
      w->RunFrames(frames_after_deal);
      Draw(*w, {drawn, drawn, drawn});
      w->RunFor(0.5);  // every flip has ended
      Game& g = w->game();
      for (std::size_t i = 0; i < 5; ++i) {
        const Card* card = g.tableView->cards0[i];
        EXPECT_EQ(card->element().image->sprite, Card::FaceSprite(drawn[i], true))
            << "speed " << speed << ", DRAW " << frames_after_deal
            << " frames after the deal, card " << i;
        EXPECT_EQ(card->element().rotation_y, 0);
      }
    }
  }
}

TEST(PlayFlow, TheNextDealHidesTheWinForGoodAndEndsItsLoop) {
  // Seven hands of three jacks pay 7 x 15 = 105 credits, which count up for seconds.
  const std::vector<std::int32_t> jacks = {C(J, 1), C(J, 2), C(J, 3), C(9, 4), C(2, 1)};
  auto w = AtTable({.hands = 7, .bet = 5, .cash = 100000});
  Game& g = w->game();
  Deal(*w, jacks);
  Hold(*w, {0, 1, 2, 3, 4});
  Draw(*w);
  ASSERT_EQ(g._win, 105);
  w->RunFor(0.3);
  ASSERT_TRUE(g.tableView->winNumber->counting());
  ASSERT_TRUE(g.audioSource->IsPlaying()) << "the win loop runs while the win counts up";

  w->ScriptDeal(kNothing);
  w->Tap("DealButton");
  EXPECT_FALSE(g.audioSource->IsPlaying()) << "the loop ends with the hidden count";
  const toolkit::Element* label = g.tableView->winNumber->element().FirstTextElement();
  for (int frame = 0; frame < 240 && g._state != play_state::kHolding; ++frame) {
    w->Frame();
    ASSERT_EQ(Shown(label), "") << "frame " << frame << " of the next deal";
  }
  EXPECT_EQ(g._state, play_state::kHolding);
}

TEST(PlayFlow, ControlsAreDisabledDuringAPlayAndRestoredAfter) {
  auto w = AtTable({});
  Game& g = w->game();
  ASSERT_EQ(g.tableView->buttons.size(), 8u);
  Deal(*w, kNothing);
  for (std::size_t i = 0; i < g.tableView->buttons.size(); ++i) {
    const bool deal = g.tableView->buttons[i] == g.tableView->dealButton;
    EXPECT_EQ(g.tableView->buttons[i]->button->interactable, deal) << i;
  }
  const int bet = g._bet;
  w->Tap("BetButton");
  EXPECT_EQ(g._bet, bet);
  Draw(*w);
  for (toolkit::Element* button : g.tableView->buttons) {
    EXPECT_TRUE(button->button->interactable);
    EXPECT_FLOAT_EQ(button->FirstText()->color.a, 1);
  }
}

}  // namespace
}  // namespace quintaro::testing
