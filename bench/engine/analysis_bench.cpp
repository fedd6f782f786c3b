// Speed of the exact analysis: a pay table's optimal return (with and without building its
// subset table) on two threads, the subset table alone in the steps of a build without
// threads, and the 32 holds of one dealt hand on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"

namespace {

namespace analysis = engine::analysis;

constexpr unsigned kThreads = 2;

std::span<const std::int32_t> PaysOf(const engine::Variant& variant,
                                     const std::array<std::int32_t, analysis::kMaxRows>& pays) {
  return {pays.data(), variant.rows.size()};
}

// One iteration: build the variant's table and compute the return at bet 5, as the odds tool
// and the game do the first time.
void BM_OptimalReturn(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const engine::Variant& variant = engine::VariantOf(game);
  const auto pays = analysis::PaysAt(variant, engine::kMaxBet);
  state.SetLabel(std::string(engine::GameName(game)));
  std::size_t memory = 0;
  for (auto _ : state) {
    const analysis::DrawTable table(variant, kThreads);
    memory = table.MemoryBytes();
    benchmark::DoNotOptimize(
        analysis::OptimalReturn(table, PaysOf(variant, pays), engine::kMaxBet, kThreads));
  }
  state.counters["table_MB"] = static_cast<double>(memory) / 1e6;
}
BENCHMARK(BM_OptimalReturn)
    ->DenseRange(0, engine::GAMES - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The return alone, from a table already built (another bet of the same table).
void BM_OptimalReturnFromTable(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const engine::Variant& variant = engine::VariantOf(game);
  const analysis::DrawTable table(variant, kThreads);
  const auto pays = analysis::PaysAt(variant, engine::kMaxBet);
  state.SetLabel(std::string(engine::GameName(game)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        analysis::OptimalReturn(table, PaysOf(variant, pays), engine::kMaxBet, kThreads));
  }
}
BENCHMARK(BM_OptimalReturnFromTable)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::deuces_wild)
    ->Arg(engine::joker_poker)
    ->Arg(engine::double_joker_poker)
    ->Arg(engine::deuces_n_joker_poker)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One iteration: the variant's table built in the steps a page without threads runs between
// frames, one after another: what a first deal's hint waits for when it comes right after the
// table is entered (the return itself is known ahead for the shipped pay tables).
void BM_DrawTableInSteps(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const engine::Variant& variant = engine::VariantOf(game);
  state.SetLabel(std::string(engine::GameName(game)));
  int steps = 0;
  for (auto _ : state) {
    analysis::DrawTableBuild build(variant);
    steps = 1;
    while (!build.Step()) ++steps;
    benchmark::DoNotOptimize(build.Take());
  }
  state.counters["steps"] = steps;
}
BENCHMARK(BM_DrawTableInSteps)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::joker_poker)
    ->Arg(engine::double_joker_poker)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One iteration: the 32 holds of one dealt hand, counted and ranked; hands cycle through 256
// random deals so the table lookups are not all cached.
void BM_Holds(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const engine::Variant& variant = engine::VariantOf(game);
  const analysis::DrawTable table(variant, kThreads);
  const auto pays = analysis::PaysAt(variant, engine::kMaxBet);
  std::mt19937 random(7);
  std::vector<engine::Hand> hands;
  for (int i = 0; i < 256; ++i) {
    std::vector<std::int32_t> deck = table.Deck();
    std::shuffle(deck.begin(), deck.end(), random);
    hands.push_back({deck[0], deck[1], deck[2], deck[3], deck[4]});
  }
  state.SetLabel(std::string(engine::GameName(game)));
  std::size_t next = 0;
  for (auto _ : state) {
    const engine::Hand& hand = hands[next++ % hands.size()];
    benchmark::DoNotOptimize(
        analysis::RankHolds(analysis::CountHolds(table, hand), PaysOf(variant, pays)));
  }
}
BENCHMARK(BM_Holds)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::double_joker_poker)
    ->Arg(engine::deuces_n_joker_poker)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
