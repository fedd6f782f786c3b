// The statistics file as a settled play writes it: a variant's full record and the history's
// 200 plays encoded (on the frame that settles the play, before the atomic write), and read back
// as a start reads it.
#include <benchmark/benchmark.h>

#include "poker/catalogue.h"
#include "wallet/play_stats.h"

namespace {

wallet::PlayStats FullFile() {
  wallet::PlayStats stats;
  stats.variants["jacks_or_better"] = wallet::EmptyStats(engine::jacks_or_better);
  for (int play = 0; play < static_cast<int>(wallet::kHistoryPlays); ++play) {
    wallet::AddToHistory(stats, {.game = play % engine::GAMES,
                                 .bet = 5,
                                 .hands = 50,
                                 .dealt = {210, 310, 410, 110, 113},
                                 .held = play % 32,
                                 .best = 0b01111,
                                 .cost = 1234567 + play,
                                 .result = 0,
                                 .net = -12345 * play});
  }
  return stats;
}

void BM_EncodeStatsWithHistory(benchmark::State& state) {
  const wallet::PlayStats stats = FullFile();
  std::size_t bytes = 0;
  for (auto _ : state) bytes = wallet::EncodeStats(stats).size();
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeStatsWithHistory)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DecodeStatsWithHistory(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = wallet::EncodeStats(FullFile());
  for (auto _ : state) benchmark::DoNotOptimize(wallet::DecodeStats(bytes));
}
BENCHMARK(BM_DecodeStatsWithHistory)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
