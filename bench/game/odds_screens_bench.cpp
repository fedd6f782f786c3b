// What the trainer, the hand analyser, the statistics panel, the STRATEGY page and the HISTORY
// list add to the frames a player sees, drawn by the desktop renderer on a software target at
// 640 x 1136 from cold text caches: each frame timed from the frame loop's step to the end of
// drawing (the budget is 8 ms a frame). The analysis itself runs on a worker thread, waited for
// between frames as a device has the time between frames for it; the strategy card's derivation
// (a second or so) is not waited for: the page's frames go on while it runs. Each figure is the
// median over the iterations of that iteration's worst frame of its part. The renderer's fit of the
// pop-up frame to a new size is shown apart (popup_fit_frame_ms): it is the renderer's, the same
// for any pop-up of that size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/odds.h"
#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "shell/renderer.h"
#include "shell/sdl_fixture.h"
#include "shell/sprites_ahead.h"
#include "support/world.h"
#include "toolkit/makers.h"
#include "toolkit/worker.h"
#include "wallet/play_stats.h"
#include "widgets/card.h"

namespace quintaro::testing {
namespace {

constexpr int kMaxFrames = 60 * 60;
constexpr int kIterations = 7;  // each a fresh start; the figures are their medians

// Per figure, one value an iteration; reported as the median (the machine is shared).
class Figures {
 public:
  void Add(const char* name, double ms) { values_[name].push_back(ms); }
  void Report(benchmark::State& state) {
    for (auto& [name, values] : values_) {
      std::sort(values.begin(), values.end());
      state.counters[name] = values[values.size() / 2];
    }
  }

 private:
  std::map<std::string, std::vector<double>> values_;
};
constexpr int C(int rank, int suit) {
  return suit * 100 + rank;
}

// A booted world at a table with the odds worker on a thread, drawn offscreen, its frames timed.
class Screen {
 public:
  Screen(int game, int hands, bool trainer) : out_(640, 1136) {
    WorldOptions options;
    options.boot = false;
    world_ = std::make_unique<World>(options);
    auto& p = world_->prefs.values;
    p["Hand"] = std::to_string(hands);
    p["Bet"] = "5";
    p["Speed"] = "4";
    p["Cash"] = "900000000000";
    p["OddsTrainer"] = trainer ? "True" : "False";
    p["OddsStats"] = "True";
    // No bonus dialog over the table: collected just now.
    p["BonusTime"] =
        platform::FormatIso8601(world_->clock.UtcNowTicks() + 4 * platform::kTicksPerHour);
    world_->Boot();
    auto worker = std::make_unique<toolkit::ThreadWorker>();
    worker_ = worker.get();
    world_->game().SetOddsWorker(std::move(worker));
    out_.renderer().DecodeAhead(shell::SpritesDecodedAhead());
    out_.renderer().Draw(world_->scene(), nullptr);
    out_.renderer().FinishDecodingAhead(world_->scene());
    Frame([&] { world_->game().onGame(game); });
    worker_->WaitUntilFinished();
    Frames(30);
    frames_.clear();
  }

  double Frame(const std::function<void()>& before = {}) {
    const auto start = std::chrono::steady_clock::now();
    if (before) before();
    world_->Frame();
    out_.renderer().Draw(world_->scene(), world_->app().input().pressed());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames_.push_back(ms);
    return ms;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < kMaxFrames && !done(); ++i) Frame();
  }
  double Tap(const toolkit::Element& element) {
    const toolkit::Vec2 at = element.ScreenRect().centre;
    world_->app().QueuePointer(toolkit::PointerPhase::kDown, at);
    world_->app().QueuePointer(toolkit::PointerPhase::kUp, at);
    return Frame();
  }
  double Tap(const std::string& name) {
    const toolkit::Element* element = world_->Find(name);
    return element != nullptr ? Tap(*element) : -1;
  }
  void WaitForAnalysis() { worker_->WaitUntilFinished(); }

  // The renderer fits a sliced sprite to each new size on the frame it first shows (a large
  // pop-up frame takes longer than a frame may): the pop-up frame at `size` shown once and
  // taken away, so that what follows measures the screen's own work. Returns that frame's time.
  double FitPopup(toolkit::Vec2 size) {
    Game& g = world_->game();
    toolkit::Element& frame = toolkit::Image(
        *g.gameView, "Images/popup", toolkit::ImageMode::kSliced, {0, g.BANNER_HEIGHT / 2}, size);
    const double ms = Frame();
    frame.Destroy();
    Frame();
    frames_.clear();
    return ms;
  }

  // Four to a royal dealt; all five held (the pat flush, worse); the analysis in.
  void DealAndHoldTheFlush() {
    Game& g = world_->game();
    world_->ScriptDeal({C(14, 1), C(3, 1), C(13, 1), C(12, 1), C(11, 1)});
    Tap("DealButton");
    FramesUntil([&] { return g._state == 1; });
    WaitForAnalysis();
    Frame();
    for (int i = 0; i < 5; ++i) Tap(g.tableView->cards0[static_cast<std::size_t>(i)]->element());
  }

  Game& game() { return world_->game(); }
  World& world() { return *world_; }
  double Worst() const {
    return frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
  }

 private:
  shell::testing::Offscreen out_;
  std::unique_ptr<World> world_;
  toolkit::ThreadWorker* worker_ = nullptr;
  std::vector<double> frames_;
};

// A 50-hand play whose DRAW holds less than the best: with the trainer on, the frame the stop
// shows on and the frame of DRAW ANYWAY; the worst frame of the whole play on and off.
void BM_TrainerStopFrames(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    Screen on(engine::jacks_or_better, 50, true);
    figures.Add("popup_fit_frame_ms", on.FitPopup({540, 320}));  // as the bonus dialog fits it
    on.DealAndHoldTheFlush();
    const double stop = on.Tap("DealButton");
    if (on.world().Find("TrainerStop") == nullptr) state.SkipWithError("no stop");
    const double anyway = on.Tap("DrawAnywayButton");
    on.FramesUntil([&] { return on.game()._state == 0; });
    on.Frames(60);
    figures.Add("stop_frame_ms", stop);
    figures.Add("draw_anyway_frame_ms", anyway);
    figures.Add("worst_ms_trainer_on", on.Worst());

    Screen off(engine::jacks_or_better, 50, false);
    off.FitPopup({540, 320});
    off.DealAndHoldTheFlush();
    off.Tap("DealButton");
    off.FramesUntil([&] { return off.game()._state == 0; });
    off.Frames(60);
    figures.Add("worst_ms_trainer_off", off.Worst());
    state.SetIterationTime((stop + anyway) / 1000);
  }
  figures.Report(state);
}
BENCHMARK(BM_TrainerStopFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// The analyser at a joker poker table: the frames it opens on (the deck grid, a row a frame),
// the five picks, the frames the 32 ranked holds arrive on (a few a frame), a hold tapped for
// its chances. Each figure is the worst frame of its part.
void BM_HandAnalyserFrames(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    Screen screen(engine::joker_poker, 10, false);
    Game& g = screen.game();
    figures.Add("popup_fit_frame_ms",
                screen.FitPopup({620, std::min(g.W_HEIGHT - g.BANNER_HEIGHT - 60, 1100.0f)}));
    double open = screen.Frame([&] { g.ShowHandAnalyser(g.gameView, g._game, 5); });
    for (int row = 0; row < 6; ++row) open = std::max(open, screen.Frame());  // the grid's rows
    double pick = 0;
    for (const char* name : {"PickJo1", "PickAs", "PickKs", "PickQs", "Pick9h"}) {
      pick = std::max(pick, screen.Tap(name));
    }
    screen.WaitForAnalysis();
    double ranked = 0;
    for (int step = 0; step < 13; ++step) ranked = std::max(ranked, screen.Frame());  // 32 rows
    if (g.gameView->Find("HoldRow32") == nullptr) {
      state.SkipWithError("no ranking");
      break;
    }
    const double detail = screen.Tap("HoldRow2");
    screen.Frames(30);
    figures.Add("open_frame_ms", open);
    figures.Add("pick_frame_ms", pick);
    figures.Add("ranked_frame_ms", ranked);
    figures.Add("detail_frame_ms", detail);
    figures.Add("worst_ms", screen.Worst());
    state.SetIterationTime((open + ranked) / 1000);
  }
  figures.Report(state);
}
BENCHMARK(BM_HandAnalyserFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// The statistics panel of a variant with 200 plays of 5 hands (its charts full): the worst of
// the frames it opens on (a part a frame).
void BM_StatsPanelFrame(benchmark::State& state) {
  const engine::Variant& variant = engine::VariantOf(engine::jacks_or_better);
  const engine::analysis::DrawTable table(variant);
  const auto counts = engine::analysis::CountHolds(
      table, engine::Hand{C(11, 1), C(11, 2), C(4, 3), C(8, 4), C(13, 1)});
  const auto pays = engine::analysis::PaysAt(variant, 5);
  wallet::VariantStats stats = wallet::EmptyStats(engine::jacks_or_better);
  std::vector<std::int32_t> observed(variant.rows.size(), 0);
  observed[8] = 2;
  for (int play = 0; play < 200; ++play) {
    wallet::AddPlay(stats, {5, &counts[play % 3 == 0 ? 0b00011 : 0b10000], observed,
                            std::span<const std::int32_t>(pays.data(), variant.rows.size()), 125,
                            50, 10, 30000 - play * 10});
  }
  Figures figures;
  for (auto _ : state) {
    Screen screen(engine::jacks_or_better, 5, false);
    Game& g = screen.game();
    figures.Add("popup_fit_frame_ms",
                screen.FitPopup({600, std::min(g.W_HEIGHT - g.BANNER_HEIGHT - 60, 1100.0f)}));
    g.odds->stats->variants["jacks_or_better"] = stats;
    double open = screen.Frame([&] { g.ShowStats(g.gameView); });
    for (int step = 0; step < 8; ++step) open = std::max(open, screen.Frame());  // its parts
    screen.Frames(30);
    figures.Add("open_frame_ms", open);
    figures.Add("worst_ms", screen.Worst());
    state.SetIterationTime(open / 1000);
  }
  figures.Report(state);
}
BENCHMARK(BM_StatsPanelFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// The STRATEGY page opened from the table while a hand is held: the frame it opens on, the
// worst frame while the worker derives the card (the frames go on; the derivation is not waited
// for), the frames its lines arrive on (a few a frame), and the frame the other length is shown
// on. Each figure is the worst frame of its part. Argument 0: the shipped pay table, whose card
// is a constant (no derivation); 1: the same table taken for one not shipped, derived.
void BM_StrategyPageFrames(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    Screen screen(engine::jacks_or_better, 10, false);
    Game& g = screen.game();
    if (state.range(0) == 1) {
      g.odds->look_up_strategies = [](const engine::Variant&,
                                      int) -> std::optional<quintaro::StrategyCards> {
        return std::nullopt;
      };
    }
    figures.Add("popup_fit_frame_ms",
                screen.FitPopup({600, std::min(g.W_HEIGHT - g.BANNER_HEIGHT - 60, 1100.0f)}));
    screen.world().ScriptDeal({C(5, 2), C(5, 1), C(8, 2), C(11, 2), C(3, 2)});
    screen.Tap("DealButton");
    screen.FramesUntil([&] { return g._state == 1; });
    screen.WaitForAnalysis();
    screen.Frames(10);
    const double open = screen.Tap("TableStrategyButton");
    if (g.gameView->Find("StrategyPage") == nullptr) {
      state.SkipWithError("no page");
      break;
    }
    // While the card is derived: every frame until its first line is built.
    double deriving = 0;
    int deriving_frames = 0;
    const auto began = std::chrono::steady_clock::now();
    while (g.gameView->Find("StrategyLine1") == nullptr &&
           std::chrono::steady_clock::now() - began < std::chrono::seconds(120)) {
      deriving = std::max(deriving, screen.Frame());
      ++deriving_frames;
    }
    if (g.gameView->Find("StrategyLine1") == nullptr) {
      state.SkipWithError("no card");
      break;
    }
    figures.Add("deriving_s",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    double lines = 0;
    for (int step = 0; step < 12; ++step) lines = std::max(lines, screen.Frame());
    const double advanced = screen.Tap("StrategyAdvancedButton");
    double advanced_lines = 0;
    for (int step = 0; step < 20; ++step) advanced_lines = std::max(advanced_lines, screen.Frame());
    figures.Add("open_frame_ms", open);
    figures.Add("deriving_worst_frame_ms", deriving);
    figures.Add("deriving_frames", deriving_frames);
    figures.Add("lines_frame_ms", lines);
    figures.Add("advanced_frame_ms", std::max(advanced, advanced_lines));
    figures.Add("worst_ms", screen.Worst());
    state.SetIterationTime(open / 1000);
  }
  figures.Report(state);
}
BENCHMARK(BM_StrategyPageFrames)
    ->ArgName("derived")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

// The HISTORY list with its 200 plays: the frame it opens on and the worst of the frames its
// rows arrive on.
void BM_HistoryListFrames(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    Screen screen(engine::jacks_or_better, 5, false);
    Game& g = screen.game();
    figures.Add("popup_fit_frame_ms",
                screen.FitPopup({600, std::min(g.W_HEIGHT - g.BANNER_HEIGHT - 60, 1100.0f)}));
    for (int play = 0; play < static_cast<int>(wallet::kHistoryPlays); ++play) {
      wallet::AddToHistory(*g.odds->stats, {.game = play % engine::GAMES,
                                            .bet = 5,
                                            .hands = 50,
                                            .dealt = {210, 310, 410, 110, 113},
                                            .held = 0b00111,
                                            .best = 0b01111,
                                            .cost = 1234567,
                                            .result = 0,
                                            .net = -12345});
    }
    const double open = screen.Frame([&] { g.ShowHistory(g.gameView); });
    double rows = 0;
    for (int step = 0; step < 40; ++step) rows = std::max(rows, screen.Frame());
    if (g.gameView->Find("HistoryRow200") == nullptr) {
      state.SkipWithError("rows missing");
      break;
    }
    figures.Add("open_frame_ms", open);
    figures.Add("rows_frame_ms", rows);
    figures.Add("worst_ms", screen.Worst());
    state.SetIterationTime(open / 1000);
  }
  figures.Report(state);
}
BENCHMARK(BM_HistoryListFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kIterations);

}  // namespace
}  // namespace quintaro::testing
