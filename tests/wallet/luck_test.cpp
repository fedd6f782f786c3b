// The luck percentile against a simulation: many players drawing with exactly the same holds
// (seeded), the share of their totals below a given total compared with ReadLuck's.
#include "wallet/luck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/catalogue.h"
#include "wallet/play_stats.h"

namespace wallet {
namespace {

using engine::analysis::HoldCounts;

struct Play {
  HoldCounts hold;
  std::vector<std::int32_t> pays;
  int hands = 0;
};

struct Scenario {
  const char* name;
  int game;
  int bet;
  std::vector<std::pair<engine::Hand, int>> holds;  // cycled through, one per play
  int plays;
  int hands;
};

std::vector<Play> PlaysOf(const Scenario& scenario) {
  const engine::Variant& variant = engine::VariantOf(scenario.game);
  const engine::analysis::DrawTable table(variant);
  const auto pays = engine::analysis::PaysAt(variant, scenario.bet);
  std::vector<Play> plays;
  for (int i = 0; i < scenario.plays; ++i) {
    const auto& [hand, hold] = scenario.holds[static_cast<std::size_t>(i) % scenario.holds.size()];
    plays.push_back({engine::analysis::CountHolds(table, hand)[static_cast<std::size_t>(hold)],
                     std::vector<std::int32_t>(pays.begin(), pays.begin() + variant.rows.size()),
                     scenario.hands});
  }
  return plays;
}

// Totals of `players` players, each playing every play with its hold, sorted.
std::vector<std::int64_t> Simulate(const std::vector<Play>& plays, int players,
                                   std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::int64_t> totals;
  totals.reserve(static_cast<std::size_t>(players));
  for (int p = 0; p < players; ++p) {
    std::int64_t total = 0;
    for (const Play& play : plays) {
      std::uniform_int_distribution<std::int64_t> draw(0, play.hold.draws - 1);
      for (int h = 0; h < play.hands; ++h) {
        std::int64_t at = draw(random);
        for (std::size_t r = 0; r < play.pays.size(); ++r) {
          if (at < play.hold.rows[r]) {
            total += play.pays[r];
            break;
          }
          at -= play.hold.rows[r];
        }
      }
    }
    totals.push_back(total);
  }
  std::sort(totals.begin(), totals.end());
  return totals;
}

// The share of the simulated totals below `won`, ties counted half.
double SimulatedShare(const std::vector<std::int64_t>& totals, std::int64_t won) {
  const auto below = std::lower_bound(totals.begin(), totals.end(), won) - totals.begin();
  const auto up_to = std::upper_bound(totals.begin(), totals.end(), won) - totals.begin();
  return (static_cast<double>(below) + 0.5 * static_cast<double>(up_to - below)) /
         static_cast<double>(totals.size());
}

constexpr int kPlayers = 20000;
// The simulation's own error at 20 000 players is at most 0.0035 (one standard deviation of a
// share near one half); the approximation is allowed 0.02 in all.
constexpr double kTolerance = 0.02;

constexpr std::int32_t C(int rank, int suit) {
  return suit * 100 + rank;
}

TEST(LuckTest, PercentileAgreesWithASimulationOfTheSameHolds) {
  const engine::Hand royal_draw{C(14, 1), C(13, 1), C(12, 1), C(11, 1), C(3, 2)};
  const engine::Hand jacks{C(11, 1), C(11, 2), C(4, 3), C(8, 4), C(13, 1)};
  const engine::Hand junk{C(3, 1), C(7, 2), C(9, 3), C(4, 4), C(13, 1)};
  const engine::Hand flush_draw{C(2, 3), C(7, 3), C(9, 3), C(4, 3), C(13, 1)};
  const engine::Hand trips{C(6, 1), C(6, 2), C(6, 3), C(4, 4), C(13, 1)};
  const engine::Hand deuces{C(1, 1), C(1, 2), C(9, 3), C(4, 4), C(13, 1)};  // two wild deuces
  const engine::Hand one_deuce{C(1, 1), C(7, 2), C(9, 3), C(4, 4), C(13, 1)};
  const engine::Hand joker{0, C(13, 1), C(9, 3), C(4, 4), C(6, 2)};
  const Scenario scenarios[] = {
      // 200 plays of 5 hands mixing the usual holds with a royal draw now and then.
      {"jacks, 200 plays",
       engine::jacks_or_better,
       5,
       {{jacks, 0b00011},
        {junk, 0b10000},
        {flush_draw, 0b01111},
        {trips, 0b00111},
        {junk, 0},
        {jacks, 0b00011},
        {royal_draw, 0b01111},
        {jacks, 0b00011}},
       200,
       5},
      // Few plays, the total carried by the rare royal: where a plain normal fails.
      {"jacks, 30 royal draws", engine::jacks_or_better, 5, {{royal_draw, 0b01111}}, 30, 3},
      {"deuces wild, 150 plays",
       engine::deuces_wild,
       5,
       {{deuces, 0b00011}, {one_deuce, 0b00001}, {junk, 0}},
       150,
       3},
      {"joker poker, 1 hand, 400 plays",
       engine::joker_poker,
       3,
       {{joker, 0b00011}, {junk, 0b10000}},
       400,
       1},
  };
  for (const Scenario& scenario : scenarios) {
    const std::vector<Play> plays = PlaysOf(scenario);
    const std::vector<std::int64_t> totals = Simulate(plays, kPlayers, 23);
    const std::int64_t scale = ExpectedScale(52 + engine::VariantOf(scenario.game).jokers);
    double worst = 0, worst_normal = 0;
    for (const double quantile : {0.02, 0.1, 0.25, 0.5, 0.75, 0.9, 0.98}) {
      const std::int64_t won =
          totals[static_cast<std::size_t>(quantile * static_cast<double>(totals.size() - 1))];
      LuckTally tally;
      for (std::size_t i = 0; i < plays.size(); ++i) {
        // The whole total is given to the last play: only the sum matters.
        ASSERT_TRUE(AddLuck(tally, plays[i].hands, plays[i].hold, plays[i].pays,
                            i + 1 == plays.size() ? won : 0, scale));
      }
      const LuckReading reading = ReadLuck(tally, scale);
      ASSERT_TRUE(reading.enough);
      const double simulated = SimulatedShare(totals, won);
      worst = std::max(worst, std::fabs(reading.percentile - simulated));
      worst_normal = std::max(worst_normal, std::fabs(NormalShare(tally) - simulated));
      EXPECT_NEAR(reading.percentile, simulated, kTolerance)
          << scenario.name << " at the " << quantile << " quantile, total " << won;
    }
    // The mean and spread are exact: the simulation's agree within its sampling error.
    double sum = 0, squares = 0;
    for (const std::int64_t total : totals) {
      sum += static_cast<double>(total);
      squares += static_cast<double>(total) * static_cast<double>(total);
    }
    LuckTally tally;
    for (const Play& play : plays)
      ASSERT_TRUE(AddLuck(tally, play.hands, play.hold, play.pays, 0, scale));
    const double mean = sum / kPlayers;
    const double deviation = std::sqrt(squares / kPlayers - mean * mean);
    const LuckReading reading = ReadLuck(tally, scale);
    EXPECT_NEAR(reading.mean, mean, 5 * reading.deviation / std::sqrt(kPlayers)) << scenario.name;
    EXPECT_NEAR(reading.deviation, deviation, 0.1 * reading.deviation) << scenario.name;
    std::printf("%-32s largest gap to the simulation %.4f (plain normal %.4f)\n", scenario.name,
                worst, worst_normal);
  }
}

TEST(LuckTest, CertainPaysMoveTheTotalWithoutSpreadingIt) {
  // A pat flush kept: 30 credits a hand, whatever is drawn (nothing is).
  const engine::analysis::DrawTable table(engine::VariantOf(engine::jacks_or_better));
  const engine::Hand flush{C(2, 3), C(7, 3), C(9, 3), C(4, 3), C(13, 3)};
  const HoldCounts hold = engine::analysis::CountHolds(table, flush)[0b11111];
  const auto pays = engine::analysis::PaysAt(engine::VariantOf(engine::jacks_or_better), 5);
  const std::span<const std::int32_t> row_pays(pays.data(), 9);
  const std::int64_t scale = ExpectedScale(52);
  for (const auto& [won, share] : {std::pair{300, 0.5}, std::pair{299, 0.0}, std::pair{301, 1.0}}) {
    LuckTally tally;
    ASSERT_TRUE(AddLuck(tally, 10, hold, row_pays, won, scale));
    EXPECT_EQ(tally.certain, 300);
    EXPECT_DOUBLE_EQ(tally.variance, 0);
    EXPECT_DOUBLE_EQ(ReadLuck(tally, scale).percentile, share) << won;
  }
}

}  // namespace
}  // namespace wallet
