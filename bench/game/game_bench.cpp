// The table's build and rebuild, and a whole 50-hand play's game logic with the reveal's
// waits skipped (the sequencer is driven directly, no frames and no drawing).
#include <benchmark/benchmark.h>

#include "engine/card.h"
#include "engine/catalogue.h"
#include "support/world.h"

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
    SkipWaits(*world, 1);
    g.onCard(0);
    g.onCard(3);
    g.onDeal();
    SkipWaits(*world, 0);
    state.PauseTiming();
    world->scene().FlushDestroyed();  // the held marks released at the end of the draw
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiftyHandPlayLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quintaro::testing
