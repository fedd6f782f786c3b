// The table's build and rebuild, and a whole 50-hand play's game logic with the reveal's
// waits skipped (the sequencer is driven directly, no frames and no drawing).
#include <benchmark/benchmark.h>

#include "engine/play_state.h"
#include "poker/catalogue.h"
#include "support/world.h"
#include "toolkit/worker.h"
#include "widgets/card.h"

namespace quintaro::testing {
namespace {

std::unique_ptr<World> TableWorld(int hands) {
  WorldOptions options;
  options.boot = false;
  auto world = std::make_unique<World>(options);
  world->prefs.values["Hand"] = std::to_string(hands);
  world->prefs.values["Cash"] = "900000000000";
  // Collected just now: no bonus-ready dialog joins the table being measured.
  world->prefs.values["BonusTime"] =
      platform::FormatIso8601(world->clock.UtcNowTicks() + 4 * platform::kTicksPerHour);
  world->Boot();
  world->game().onGame(engine::jacks_or_better);
  world->Frame();
  return world;
}

void BM_BuildFiftyHandTable(benchmark::State& state) {
  auto world = TableWorld(50);
  Game& g = world->game();
  for (auto _ : state) {
    state.PauseTiming();
    g.gameView->Child(0)->Destroy();
    world->scene().FlushDestroyed();
    state.ResumeTiming();
    g.initGameView(engine::jacks_or_better);
  }
}
BENCHMARK(BM_BuildFiftyHandTable)->Unit(benchmark::kMicrosecond);

void BM_ChangeHandThreeToFifty(benchmark::State& state) {
  auto world = TableWorld(3);
  Game& g = world->game();
  for (auto _ : state) {
    state.PauseTiming();
    g.ChangeHand(3);
    world->scene().FlushDestroyed();
    state.ResumeTiming();
    g.ChangeHand(50);
  }
}
BENCHMARK(BM_ChangeHandThreeToFifty)->Unit(benchmark::kMicrosecond);

// Resumes every waiting reveal step at once until the play reaches `target`.
void SkipWaits(World& world, int target) {
  double t = world.app().sequences().now();
  while (world.game()._state != target) {
    t += 10;
    world.app().sequences().SetTime(t);
    world.app().sequences().ResumeDue();
  }
}

void BM_FiftyHandPlayLogic(benchmark::State& state) {
  auto world = TableWorld(50);
  Game& g = world->game();
  for (auto _ : state) {
    g.onDeal();
    SkipWaits(*world, play_state::kHolding);
    g.onCard(0);
    g.onCard(3);
    g.onDeal();
    SkipWaits(*world, play_state::kReady);
    state.PauseTiming();
    world->scene().FlushDestroyed();  // the held marks released at the end of the draw
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiftyHandPlayLogic)->Unit(benchmark::kMicrosecond);

// The same play with the hint, the strategy check and the statistics on: the analysis runs on a
// worker thread (waited for outside the timing); what is timed is the main thread's share, the
// play itself plus draining the results, the check and the statistics record (into memory
// files here; on a device the file write costs what the cash file's does).
void BM_FiftyHandPlayLogicWithOdds(benchmark::State& state) {
  WorldOptions options;
  options.boot = false;
  auto world = std::make_unique<World>(options);
  for (const char* key : {"OddsHint", "OddsCheck", "OddsStats"}) world->prefs.values[key] = "True";
  world->prefs.values["Hand"] = "50";
  world->prefs.values["Cash"] = "900000000000";
  world->Boot();
  auto owned = std::make_unique<toolkit::ThreadWorker>();
  toolkit::ThreadWorker& worker = *owned;
  Game& g = world->game();
  g.SetOddsWorker(std::move(owned));
  g.onGame(engine::jacks_or_better);
  worker.WaitUntilFinished();
  g.UpdateOdds();
  for (auto _ : state) {
    g.onDeal();
    SkipWaits(*world, play_state::kHolding);
    state.PauseTiming();
    worker.WaitUntilFinished();
    state.ResumeTiming();
    g.UpdateOdds();
    g.onCard(0);
    g.onCard(3);
    g.onDeal();
    SkipWaits(*world, play_state::kReady);
    g.UpdateOdds();
    state.PauseTiming();
    world->scene().FlushDestroyed();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiftyHandPlayLogicWithOdds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quintaro::testing
