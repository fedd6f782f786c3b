// Many random plays through the real controls: the cash always equals the start plus every
// win minus every stake, and the credit is the cash divided by the denomination.
#include <gtest/gtest.h>

#include <random>

#include "engine/play_state.h"
#include "poker/evaluator.h"
#include "screens/table_view.h"
#include "table_fixture.h"

namespace quintaro::testing {
namespace {

TEST(MoneyConservation, RandomPlaysHoldsBetsHandsAndGambles) {
  std::mt19937 dice(7);
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(dice); };
  const int hand_choices[] = {3, 5, 7, 10, 25, 50};
  const std::int64_t denom_choices[] = {1, 5, 25, 100};

  for (int game : {engine::jacks_or_better, engine::deuces_wild, engine::double_joker_poker,
                   engine::deuces_n_joker_poker}) {
    auto w = AtTable({.game = game, .hands = 7, .bet = 5, .denom = 5, .cash = 5'000'000});
    Game& g = w->game();
    std::int64_t expected = g._cash;
    for (int play = 0; play < 25; ++play) {
      g._bet = 1 + roll(5);
      const int hands = hand_choices[roll(6)];
      if (hands != g._hand) {
        g.ChangeHand(hands);
        g._hand = hands;
        w->Frame();
      }
      g._denom = denom_choices[roll(4)];
      g._credit = g._cash / g._denom;

      const std::int64_t stake = static_cast<std::int64_t>(g._bet) * g._hand * g._denom;
      w->Tap("DealButton");
      w->RunUntil([&] { return g._state == play_state::kHolding; });
      expected -= stake;
      ASSERT_EQ(g._cash, expected);
      for (int i = 0; i < 5; ++i) {
        if (roll(2) == 1)
          w->TapElement(g.tableView->cards0[static_cast<std::size_t>(i)]->element());
      }
      w->Tap("DealButton");
      w->RunUntil([&] { return g._state == play_state::kReady; });

      // The pay, recomputed from the cards with the evaluator and the pay table.
      const engine::Variant& variant = engine::VariantOf(game);
      std::int64_t win = 0;
      const engine::PayLookup pay(g.reward_type);
      for (int h = 0; h < g._hand; ++h) {
        const int row = engine::CheckHand(g._cards[static_cast<std::size_t>(h)], pay);
        ASSERT_EQ(row, g._result[static_cast<std::size_t>(h)]);
        if (row >= 0) win += engine::PayOf(variant, row, g._bet);
      }
      expected += win * g._denom;
      ASSERT_EQ(g._cash, expected) << "play " << play;
      ASSERT_EQ(g._credit, g._cash / g._denom);

      // Sometimes gamble the win, up to three times.
      for (int gamble = 0; gamble < 3 && g._win > 0 && g.tableView->doubleObject->active && roll(2);
           ++gamble) {
        w->Tap("DoubleButton");
        w->RunUntil([&] { return g._state == play_state::kPicking; });
        const int pick = 1 + roll(4);
        w->TapElement(g.tableView->cards0[static_cast<std::size_t>(pick)]->element());
        w->RunUntil([&] { return g._state == play_state::kReady; });
        const std::int32_t dealer = g._cards[0][0] % 100;
        const std::int32_t picked = g._cards[0][static_cast<std::size_t>(pick)] % 100;
        const std::int64_t at_stake = static_cast<std::int64_t>(g._win) << (g._double - 1);
        expected += (dealer < picked || picked == 14 ? at_stake : -at_stake) * g._denom;
        ASSERT_EQ(g._cash, expected) << "gamble after play " << play;
        ASSERT_EQ(g._credit, g._cash / g._denom);
      }
      ASSERT_EQ(w->prefs.values["Cash"], std::to_string(g._cash)) << "saved after every play";
    }
  }
}

}  // namespace
}  // namespace quintaro::testing
