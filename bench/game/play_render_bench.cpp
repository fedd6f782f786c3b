// The frames a new player lives through on a 50-hand table, drawn by the desktop renderer on a
// software target at 640 x 1136: fresh preferences, the lobby's tile tapped, the bonus dialog
// that opens on the table closed, 50 hands chosen, a deal, two holds, the draw, the settlement's
// count-up, a double-up and, after a pause, a second play, at reveal speeds 4 and 1 (the stored
// Speed setting). Each frame is timed from the frame loop's step to the end of drawing; the work
// the renderer hands to its threads is done between frames. The worst frame and the 99th
// percentile are the figures to watch (the budget is 8 ms a frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "shell/renderer.h"
#include "shell/sdl_fixture.h"
#include "shell/sprites_ahead.h"
#include "support/world.h"
#include "widgets/card.h"

namespace quintaro::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// The reference screen drawn by the desktop renderer into memory, straight into the surface
// as a headless run and a software window draw (translucent fills blended there too).
struct Offscreen : shell::testing::Offscreen {
  Offscreen() : shell::testing::Offscreen(kWidth, kHeight) {
    renderer().KeepOutputPixels([this] { return surface(); });
  }
};
constexpr int kMaxFrames = 60 * 60;  // a stuck scenario ends after a minute of frames

// A booted world in the lobby with its first frame drawn, and a player's frames from there.
class Player {
 public:
  explicit Player(int speed) {
    WorldOptions options;
    options.boot = false;
    world_ = std::make_unique<World>(options);
    world_->prefs.values["Speed"] = std::to_string(speed);  // nothing else stored: a new player
    world_->Boot();
    // As in the game: the lobby prepared before its first frame, and the art decoded ahead by
    // the time a tile is tapped (the lobby's list slides in for about a second meanwhile).
    out_.renderer().DecodeAhead(shell::SpritesDecodedAhead());
    out_.renderer().Prepare(world_->scene());
    Frame();
    Frames(60);
    out_.renderer().FinishDecodingAhead(world_->scene());
  }

  // One frame of the loop and its drawing, timed. What the renderer's threads do is taken in
  // before, untimed, as the time between two frames would let them do it on a device (as a
  // headless run does).
  void Frame(const std::function<void()>& before = {}) {
    out_.renderer().FinishWork(world_->scene());
    const auto start = std::chrono::steady_clock::now();
    if (before) before();
    world_->Frame();
    out_.renderer().Draw(world_->scene(), world_->app().input().pressed());
    const auto end = std::chrono::steady_clock::now();
    frames_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  void FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxFrames && !done(); ++i) Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Tap(const toolkit::Element& element) { TapAt(element.ScreenRect().centre); }
  void TapAt(toolkit::Vec2 at) {
    world_->app().QueuePointer(toolkit::PointerPhase::kDown, at);
    world_->app().QueuePointer(toolkit::PointerPhase::kUp, at);
    Frame();
  }

  void Play() {
    Game& g = world_->game();
    TapAt({-146, 284});  // the first tile: the table is built on this frame
    Frames(2 * 60);      // the bonus dialog opens after 1.5 s
    Tap(*world_->Find("CancelButton"));
    Frames(30);
    Tap(*world_->Find("HandButton"));
    Frames(30);
    Tap(*world_->Find("Hand_50"));
    Frames(60);
    DealHoldDraw();
    world_->ScriptDoubleUp({C(2, 1), C(13, 2), C(3, 4), C(4, 4), C(5, 4)});
    Tap(*world_->Find("DoubleButton"));
    FramesUntil([&] { return g._state == 2; });
    Tap(g.tableView->cards0[1]->element());
    FramesUntil([&] { return g._state == 0; });
    Frames(12 * 60);  // long enough for cached textures and decoded pixels to be let go
    DealHoldDraw();   // the next play finds its card faces freed and decodes them again
  }

  // A pair of jacks held: every one of the 50 hands wins, so the double-up is offered.
  void DealHoldDraw() {
    Game& g = world_->game();
    world_->ScriptDeal({C(11, 1), C(11, 2), C(3, 3), C(6, 4), C(9, 1)});
    Tap(*world_->Find("DealButton"));
    FramesUntil([&] { return g._state == 1; });
    Tap(g.tableView->cards0[0]->element());
    Tap(g.tableView->cards0[1]->element());
    Tap(*world_->Find("DealButton"));
    FramesUntil([&] { return g._state == 0; });
    Frames(6 * 60);  // the win counts up
  }

  static constexpr int C(int rank, int suit) { return suit * 100 + rank; }
  const std::vector<double>& frames() const { return frames_; }
  shell::Renderer& renderer() { return out_.renderer(); }

 private:
  Offscreen out_;
  std::unique_ptr<World> world_;
  std::vector<double> frames_;
};

double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

// Each iteration is one whole scenario from a fresh start (cold sprite and text caches, as for
// a player entering the table for the first time); its time is the sum of its frames.
void BM_FiftyHandPlayFrames(benchmark::State& state) {
  const int speed = static_cast<int>(state.range(0));
  std::vector<double> all;
  double worst = 0;
  long long draw_calls = 0, frames_drawn = 0, held = 0, decoded_in_frames = 0;
  std::size_t fitted = 0, texts = 0;  // cached textures when the scenario ends
  for (auto _ : state) {
    Player player(speed);
    player.Play();
    const auto& frames = player.frames();
    double total = 0;
    for (const double ms : frames) total += ms;
    worst = std::max(worst, *std::max_element(frames.begin(), frames.end()));
    all.insert(all.end(), frames.begin(), frames.end());
    draw_calls += player.renderer().stats().draw_calls;
    fitted = std::max(fitted, player.renderer().fitted_sprites());
    texts = std::max(texts, player.renderer().texts().size());
    frames_drawn += player.renderer().stats().frames_drawn;
    held += player.renderer().stats().frames_held;
    decoded_in_frames += player.renderer().stats().decoded_in_frames;
    state.SetIterationTime(total / 1000);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(all.size()) / iterations;
  state.counters["worst_ms"] = worst;
  state.counters["p99_ms"] = Quantile(all, 0.99);
  state.counters["median_ms"] = Quantile(all, 0.5);
  state.counters["frames_drawn"] = static_cast<double>(frames_drawn) / iterations;
  state.counters["draw_calls"] = static_cast<double>(draw_calls) / iterations;
  // Frames that kept the last one on the screen while the worker made what they showed new.
  state.counters["frames_held"] = static_cast<double>(held) / iterations;
  state.counters["decoded_in_frames"] = static_cast<double>(decoded_in_frames) / iterations;
  state.counters["sprite_textures"] = static_cast<double>(fitted);
  state.counters["text_textures"] = static_cast<double>(texts);
}
BENCHMARK(BM_FiftyHandPlayFrames)
    ->ArgName("speed")
    ->Arg(4)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A new player's start in the lobby, as the window (threads) and the page without them (the
// scheduler's slices after each frame, 8 ms of it) live through it: the lobby prepared and its
// first frame drawn, then frames until every sprite decoded ahead is in. Each later frame is
// timed with the work after it (on the page it takes the frame's own time).
constexpr int kMaxLobbyFrames = 10 * 60;  // 10 s: a stalled decoding ahead shows as this
void BM_LobbyFirstFrames(benchmark::State& state) {
  const bool threads = state.range(0) != 0;
  double first = 0, worst = 0;
  long long frames = 0, decoded_in_frames = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    shell::testing::Offscreen out(kWidth, kHeight, threads);
    out.renderer().KeepOutputPixels([&out] { return out.surface(); });
    WorldOptions options;
    options.boot = false;
    World world(options);
    world.Boot();
    shell::Renderer& renderer = out.renderer();
    renderer.DecodeAhead(shell::SpritesDecodedAhead());
    auto start = std::chrono::steady_clock::now();
    renderer.Prepare(world.scene());
    world.Frame();
    renderer.Draw(world.scene(), nullptr);
    double total =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    first += total;
    int count = 0;
    for (; count < kMaxLobbyFrames && (count == 0 || renderer.AheadPending()); ++count) {
      start = std::chrono::steady_clock::now();
      world.Frame();
      renderer.Draw(world.scene(), nullptr);
      renderer.TakeFinishedWork(world.scene(), start + std::chrono::milliseconds(4));
      out.scheduler().RunAfterFrame(start, std::chrono::milliseconds(8));
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      worst = std::max(worst, ms);
      total += ms;
      // Paced as a 60 Hz display: the threads decode in the time between the frames.
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    frames += count;
    decoded_in_frames += renderer.stats().decoded_in_frames;
    bytes = renderer.decoded_bytes();
    state.SetIterationTime(total / 1000);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / iterations;
  state.counters["worst_later_ms"] = worst;
  // Frames after the first until every sprite decoded ahead was in.
  state.counters["frames_to_all_in"] = static_cast<double>(frames) / iterations;
  state.counters["decoded_in_frames"] = static_cast<double>(decoded_in_frames) / iterations;
  state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LobbyFirstFrames)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace quintaro::testing
