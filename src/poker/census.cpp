// Enumerates i0 < i1 < i2 < i3 < i4 over the deck; threads take first-card indices from a
// shared counter (analysis::RunTasks) so the uneven amounts of work per first card spread out.
#include "poker/census.h"

#include <vector>

#include "poker/analysis/parallel.h"
#include "poker/catalogue.h"
#include "poker/deck.h"
#include "poker/evaluator.h"

namespace engine {
namespace {

// Adds the counts per row of every deal whose first card is deck[first]; the last slot counts
// -1. Counting happens in a local table so threads do not share cache lines.
void CountFrom(int first, const std::vector<std::int32_t>& deck, const PayLookup& pay,
               std::size_t rows, std::vector<std::int64_t>& totals) {
  const std::size_t nothing = rows;
  std::vector<std::int64_t> counts(rows + 1, 0);
  ForEachDealFrom(deck, first, [&](const Hand& hand) {
    const int row = CheckHand(hand, pay);
    ++counts[row < 0 ? nothing : static_cast<std::size_t>(row)];
  });
  for (std::size_t slot = 0; slot < counts.size(); ++slot) totals[slot] += counts[slot];
}

}  // namespace

Census RunCensus(int game, unsigned threads) {
  const Variant& variant = VariantOf(game);
  const std::vector<std::int32_t> deck = PlayDeck(variant.deuces, variant.jokers);
  const std::vector<std::int32_t> types = ColumnsOf(variant).type;
  const PayLookup pay(types);
  const int first_cards = static_cast<int>(deck.size()) - 4;

  // Each worker counts into a table of its own; a task is the deals from one first card.
  std::vector<std::vector<std::int64_t>> partial(analysis::Workers(first_cards, threads),
                                                 std::vector<std::int64_t>(types.size() + 1, 0));
  analysis::RunTasks(first_cards, threads, [&](int first, unsigned worker) {
    CountFrom(first, deck, pay, types.size(), partial[worker]);
  });

  Census census;
  census.game = game;
  census.deck_size = static_cast<int>(deck.size());
  census.wins.assign(types.size(), 0);
  for (const auto& counts : partial) {
    for (std::size_t row = 0; row < types.size(); ++row) census.wins[row] += counts[row];
    census.nothing += counts[types.size()];
  }
  census.deals = census.nothing;
  for (const std::int64_t wins : census.wins) census.deals += wins;
  return census;
}

}  // namespace engine
