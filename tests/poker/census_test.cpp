// Exhaustive deal counts: jacks or better against the standard five-card combinatorics, and the
// totals of every variant.
#include "poker/census.h"

#include <gtest/gtest.h>

#include <numeric>

#include "poker/catalogue.h"

namespace engine {
namespace {

std::int64_t Choose5(std::int64_t n) {
  return n * (n - 1) * (n - 2) * (n - 3) * (n - 4) / 120;
}

TEST(CensusTest, JacksOrBetterMatchesFiveCardCombinatorics) {
  const Census census = RunCensus(jacks_or_better);
  EXPECT_EQ(census.game, jacks_or_better);
  EXPECT_EQ(census.deck_size, 52);
  EXPECT_EQ(census.deals, 2598960);
  // Rows: royal, straight flush, four, full house, flush, straight, three, two pair, J-A pair.
  const std::vector<std::int64_t> expected = {4, 36, 624, 3744, 5108, 10200, 54912, 123552, 337920};
  EXPECT_EQ(census.wins, expected);
  const std::int64_t won = std::accumulate(expected.begin(), expected.end(), std::int64_t{0});
  EXPECT_EQ(census.nothing, 2598960 - won);
}

TEST(CensusTest, DeucesWildCountsTheWildRowsCombinatorially) {
  const Census census = RunCensus(deuces_wild);
  // Natural royal: 4 suits. Four deuces: 48 fifth cards. Wild royal: per suit, 1 to 3 deuces
  // with the rest of the five royal ranks: 4 * (4*5 + 6*10 + 4*10). Five of a kind: per rank
  // 3 to 12 and A, 1 to 3 deuces with the rest of that rank: 12 * (4*1 + 6*4 + 4*6).
  EXPECT_EQ(census.wins[0], 4);
  EXPECT_EQ(census.wins[1], 48);
  EXPECT_EQ(census.wins[2], 480);
  EXPECT_EQ(census.wins[3], 624);
}

TEST(CensusTest, EveryVariantCountsEveryDealOnceWhateverTheThreads) {
  for (int game = 0; game < GAMES; ++game) {
    SCOPED_TRACE(GameName(game));
    const Variant& variant = VariantOf(game);
    const Census census = RunCensus(game, game % 2 == 0 ? 1 : 5);
    EXPECT_EQ(census.deck_size, 52 + variant.jokers);
    EXPECT_EQ(census.deals, Choose5(census.deck_size));
    ASSERT_EQ(census.wins.size(), variant.rows.size());
    const std::int64_t won =
        std::accumulate(census.wins.begin(), census.wins.end(), std::int64_t{0});
    EXPECT_EQ(won + census.nothing, census.deals);
    for (std::size_t row = 0; row < census.wins.size(); ++row) {
      EXPECT_GT(census.wins[row], 0) << "row " << row << " is never won";
    }
  }
  const Census one = RunCensus(double_joker_poker, 1);
  const Census many = RunCensus(double_joker_poker, 7);
  EXPECT_EQ(one.wins, many.wins);
  EXPECT_EQ(one.nothing, many.nothing);
}

}  // namespace
}  // namespace engine
