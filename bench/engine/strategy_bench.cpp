// Speed of a strategy card's derivation: both lengths of one pay table from its subset table
// (already built, as the game has it once the table is entered), on every core and on one; and
// the play of a dealt hand by the card, as the table's hint and the trainer ask for it; and the
// shipped cards rebuilt from their constants, which the game does in place of a derivation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/known_strategies.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"

namespace {

namespace analysis = engine::analysis;

// One iteration: both lengths of the variant's card at bet 5. Arguments: the variant, then
// the threads (0: one per hardware thread).
void BM_DeriveStrategy(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  const engine::Variant& variant = engine::VariantOf(game);
  const analysis::DrawTable table(variant);
  state.SetLabel(std::string(engine::GameName(game)) +
                 (threads == 0 ? " all cores" : " " + std::to_string(threads) + " core"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(analysis::DeriveStrategies(table, variant, engine::kMaxBet, threads));
  }
}
BENCHMARK(BM_DeriveStrategy)
    ->Args({engine::jacks_or_better, 0})
    ->Args({engine::jacks_or_better, 1})
    ->Args({engine::deuces_wild, 0})
    ->Args({engine::joker_poker, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// One iteration: the line and hold the card prescribes for one dealt hand; hands cycle through
// 256 random deals.
void BM_PlayByCard(benchmark::State& state) {
  const engine::Variant& variant = engine::VariantOf(engine::jacks_or_better);
  const analysis::DrawTable table(variant);
  const auto card = analysis::DeriveStrategy(table, variant, engine::kMaxBet,
                                             analysis::StrategyLength::kAdvanced);
  std::mt19937 random(7);
  std::vector<engine::Hand> hands;
  for (int i = 0; i < 256; ++i) {
    std::vector<std::int32_t> deck = table.Deck();
    std::shuffle(deck.begin(), deck.end(), random);
    hands.push_back({deck[0], deck[1], deck[2], deck[3], deck[4]});
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(analysis::PlayByCard(*card, hands[next++ % hands.size()]));
  }
}
BENCHMARK(BM_PlayByCard)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// One iteration: both lengths of a shipped variant's card at bet 5 from the constants, as the
// game takes them when its STRATEGY page or the trainer's stop asks. Argument: the variant.
void BM_LookUpStrategies(benchmark::State& state) {
  const engine::Variant& variant = engine::VariantOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto cards = analysis::LookUpStrategies(variant, engine::kMaxBet);
    if (!cards) {
      state.SkipWithError("not shipped");
      break;
    }
    benchmark::DoNotOptimize(cards);
  }
}
BENCHMARK(BM_LookUpStrategies)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::deuces_wild)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
