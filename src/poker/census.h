// Exhaustive odds of a variant: how many of all distinct five-card deals from its play deck
// the evaluator puts in each pay table row.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct Census {
  int game = 0;
  int deck_size = 0;               // 52, 53 or 54 cards
  std::int64_t deals = 0;          // C(deck_size, 5); two jokers count as two cards
  std::vector<std::int64_t> wins;  // deals won per pay table row, top row first
  std::int64_t nothing = 0;        // deals that fit no row
};

// Evaluates every deal of the game's play deck with CheckHand. threads = 0 uses one thread per
// hardware thread; the result does not depend on the number of threads.
Census RunCensus(int game, unsigned threads = 0);

}  // namespace engine
