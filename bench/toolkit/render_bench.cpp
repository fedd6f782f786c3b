// Frame cost of the desktop renderer on a software target at 640 x 1136: a 600-element tree the
// size of a 50-hand table, drawn when one tint changes and when nothing does; the layout of one
// text; and the resampling of art to a phone's sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "shell/renderer.h"
#include "shell/resample.h"
#include "shell/sdl_fixture.h"
#include "shell/sprite_decoder.h"
#include "support/fakes.h"
#include "support/world.h"
#include "toolkit/makers.h"

namespace {

using toolkit::Color;
using toolkit::Element;
using toolkit::Vec2;

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// The reference screen drawn by the desktop renderer into memory.
struct Offscreen : shell::testing::Offscreen {
  Offscreen() : shell::testing::Offscreen(kWidth, kHeight) {}
};

int CountElements(const Element& e) {
  int n = 1;
  for (const auto& child : e.children()) n += CountElements(*child);
  return n;
}

std::string CardSprite(int i) {
  static const char* const kSuits[] = {"01", "02", "03", "04"};
  const int rank = 2 + i % 13;
  return "Images/Cards/" + std::string(kSuits[(i / 13) % 4]) + "_" + (rank < 10 ? "0" : "") +
         std::to_string(rank);
}

// A table-like tree: background, pay table, 50 small hands, the main hand, bottom controls, and
// a lobby moved off screen (as the game hides it).
class Table {
 public:
  Table() : scene_(quintaro::testing::BuildSprites(), log_) {
    Element& root = scene_.root();
    Element& game = root.AddChild("GameView");
    toolkit::Panel(game, {0, 0}, {640, 1136}, {0, 0, 0.7f, 1});
    toolkit::TextStyle narrow{"Fonts/Roboto-BoldCondensed",
                              24,
                              {1, 1, 1, 1},
                              toolkit::Align::kLeft,
                              false,
                              1,
                              Color{0, 0, 0, 1}};
    toolkit::TextStyle common;
    common.font = "Fonts/Roboto-Bold";
    common.size = 30;
    common.color = {1, 0.92f, 0.016f, 1};
    for (int row = 0; row < 14; ++row) {
      Element& line = game.AddChild();
      line.position = {row < 7 ? -160.0f : 160.0f, 520 - 44.0f * static_cast<float>(row % 7)};
      toolkit::Panel(line, {0, 0}, {310, 40}, {1, 0.5f, 0, 1});
      toolkit::Text(line, "ROYAL FLUSH", narrow, {-40, 0}, {220, 40});
      narrow.align = toolkit::Align::kRight;
      toolkit::Text(line, std::to_string(250 * (row + 1)), narrow, {100, 0}, {100, 40});
      narrow.align = toolkit::Align::kLeft;
    }
    Element& hands = game.AddChild("Hands");
    for (int h = 0; h < 50; ++h) {
      Element& hand = hands.AddChild();
      hand.position = {-256.0f + 128 * static_cast<float>(h % 5),
                       180 - 50.0f * static_cast<float>(h / 5)};
      for (int c = 0; c < 5; ++c) {
        toolkit::Image(hand, CardSprite(h * 5 + c), toolkit::ImageMode::kStretched,
                       {-50.0f + 25 * static_cast<float>(c), 0}, {31, 43});
      }
      win_panels_.push_back(&toolkit::Panel(hand, {0, -14}, {120, 16}, {0, 0.75f, 0, 1}));
      toolkit::TextStyle win;
      win.font = "Fonts/Roboto-BoldCondensed";
      win.size = 14;
      win.color = {1, 1, 1, 1};
      toolkit::Text(hand, "FULL HOUSE", win, {0, -14}, {120, 16});
    }
    for (int c = 0; c < 5; ++c) {
      Element& card = toolkit::Image(game, CardSprite(c * 7), toolkit::ImageMode::kNative,
                                     {-240.0f + 120 * static_cast<float>(c), -250}, {});
      card.scale = {0.7f, 0.7f};
      toolkit::Image(card, "Images/txt_held", toolkit::ImageMode::kNative, {0, -60}, {});
    }
    const char* buttons[] = {"Images/bt_yellow", "Images/bt_green", "Images/bt_pale",
                             "Images/bt_orange", "Images/bt_red",   "Images/bt_gray"};
    toolkit::TextStyle label;
    label.font = "Fonts/Roboto-Bold";
    label.size = 36;
    label.color = {0, 0, 0, 1};
    for (int b = 0; b < 12; ++b) {
      Element& button = toolkit::Button(
          game, buttons[b % 6],
          {-230.0f + 92 * static_cast<float>(b % 6), b < 6 ? -430.0f : 530.0f}, {86, 60}, [] {});
      toolkit::Label(button, b % 2 ? "DEAL" : "BET", label, {100, 70});
    }
    for (int t = 0; t < 8; ++t) {
      toolkit::Text(game, "CASH: $1,234.56", common, {-100, -360 - 6.0f * static_cast<float>(t)},
                    {400, 100});
    }
    // The lobby, moved out of sight to the left: its subtree is walked and culled.
    Element& lobby = root.AddChild("MainView");
    lobby.position = {-640, 0};
    while (CountElements(root) < 600) {
      toolkit::Image(lobby, "Images/g_jacks_or_better", toolkit::ImageMode::kNative, {0, 0}, {});
    }
    elements_ = CountElements(root);
  }

  toolkit::Scene& scene() { return scene_; }
  Element& toggled() { return *win_panels_[17]; }
  int elements() const { return elements_; }

 private:
  quintaro::testing::RecordingLog log_;
  toolkit::Scene scene_;
  std::vector<Element*> win_panels_;
  int elements_ = 0;
};

void Report(benchmark::State& state, const Table& table, const shell::Renderer& renderer,
            long long drawn_before, long long calls_before) {
  state.counters["elements"] = table.elements();
  state.counters["commands"] = static_cast<double>(renderer.last_drawn().size());
  state.counters["frames_drawn"] =
      benchmark::Counter(static_cast<double>(renderer.stats().frames_drawn - drawn_before),
                         benchmark::Counter::kAvgIterations);
  state.counters["draw_calls"] =
      benchmark::Counter(static_cast<double>(renderer.stats().draw_calls - calls_before),
                         benchmark::Counter::kAvgIterations);
}

// One element's tint differs from the last frame: the areas it covers are drawn again.
void BM_RenderChangedFrame(benchmark::State& state) {
  Offscreen out;
  Table table;
  shell::Renderer& renderer = out.renderer();
  renderer.Draw(table.scene(), nullptr);  // loads every sprite and text once
  const long long drawn = renderer.stats().frames_drawn;
  const long long calls = renderer.stats().draw_calls;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    table.toggled().image->tint = flip ? Color{1, 0, 0, 1} : Color{0, 0.75f, 0, 1};
    benchmark::DoNotOptimize(renderer.Draw(table.scene(), nullptr));
  }
  Report(state, table, renderer, drawn, calls);
}
BENCHMARK(BM_RenderChangedFrame)->Unit(benchmark::kMillisecond);

// Everything drawn again, as after a resize or when changes cover most of the screen.
void BM_RenderFullFrame(benchmark::State& state) {
  Offscreen out;
  Table table;
  shell::Renderer& renderer = out.renderer();
  renderer.Draw(table.scene(), nullptr);
  const long long drawn = renderer.stats().frames_drawn;
  const long long calls = renderer.stats().draw_calls;
  for (auto _ : state) {
    renderer.Invalidate();
    benchmark::DoNotOptimize(renderer.Draw(table.scene(), nullptr));
  }
  Report(state, table, renderer, drawn, calls);
}
BENCHMARK(BM_RenderFullFrame)->Unit(benchmark::kMillisecond);

// Nothing changed: the list is built and compared, and nothing is drawn.
void BM_RenderUnchangedFrame(benchmark::State& state) {
  Offscreen out;
  Table table;
  shell::Renderer& renderer = out.renderer();
  renderer.Draw(table.scene(), nullptr);
  const long long drawn = renderer.stats().frames_drawn;
  const long long calls = renderer.stats().draw_calls;
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Draw(table.scene(), nullptr));
  Report(state, table, renderer, drawn, calls);
}
BENCHMARK(BM_RenderUnchangedFrame)->Unit(benchmark::kMillisecond);

// Laying out one text, as on a texture cache miss: a plain line, and the review prompt's body
// whose stars come from the fallback font.
void BM_LayOutText(benchmark::State& state) {
  static const char* const kTexts[] = {
      "Please rate us or leave us a review!!",
      "Please rate us or leave us a review!!\n<size=50><color=#ff9900>\u2605\u2605\u2605\u2605"
      "\u2605</color></size>",
  };
  Offscreen out;
  toolkit::TextParams params;
  params.text = kTexts[state.range(0)];
  params.font = "Fonts/Roboto-Bold";
  params.size = 30;
  params.box_w = 500;
  params.box_h = 200;
  shell::TextCache& texts = out.renderer().texts();
  benchmark::DoNotOptimize(texts.Measure(params, nullptr));  // opens the fonts once
  for (auto _ : state) benchmark::DoNotOptimize(texts.Measure(params, nullptr));
}
BENCHMARK(BM_LayOutText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// A screen of 20 rows of 8 cards over a background; the first `share` percent of the rows
// change their tint every frame. Drawn only where they changed (argument 1) or in full
// (argument 0): where the two cross is the share past which a full redraw is cheaper.
void BM_RenderDirtyShare(benchmark::State& state) {
  const int share = static_cast<int>(state.range(0));
  const bool partial = state.range(1) != 0;
  Offscreen out;
  quintaro::testing::RecordingLog log;
  toolkit::Scene scene(quintaro::testing::BuildSprites(), log);
  toolkit::Panel(scene.root(), {0, 0}, {640, 1136}, {0, 0, 0.7f, 1});
  constexpr int kRows = 20, kColumns = 8;
  std::vector<Element*> changing;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Element& card = toolkit::Image(
          scene.root(), CardSprite(row * kColumns + column), toolkit::ImageMode::kStretched,
          {-280.0f + 80 * static_cast<float>(column), 540 - 56.8f * static_cast<float>(row)},
          {76, 54});
      if (row * 100 < share * kRows) changing.push_back(&card);
    }
  }
  shell::Renderer& renderer = out.renderer();
  renderer.set_full_redraw_share(partial ? 2.0 : 0.0);
  renderer.Draw(scene, nullptr);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    for (Element* card : changing) card->image->tint = flip ? Color{1, 0.9f, 0.9f, 1} : Color{};
    benchmark::DoNotOptimize(renderer.Draw(scene, nullptr));
  }
  state.counters["areas"] = static_cast<double>(renderer.last_frame().areas);
  state.counters["draw_calls"] = static_cast<double>(renderer.last_frame().draw_calls);
}
BENCHMARK(BM_RenderDirtyShare)
    ->ArgNames({"share", "partial"})
    ->ArgsProduct({{10, 25, 40, 50, 60, 75, 90, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Resampling the game's art to the sizes a phone draws it at (1170 x 2532 output pixels): a
// card face of a 10-hand table's main hand, a lobby tile, a dialog's frame as a nine-slice.
void BM_ResampleArt(benchmark::State& state) {
  struct Art {
    const char* file;
    int w, h;
    bool sliced;
  };
  static const Art kArt[] = {{"Images/Cards/01_12.png", 229, 321, false},
                             {"Images/g_jacks_or_better.png", 494, 329, false},
                             {"Images/popup.png", 988, 1426, true}};
  const Art& art = kArt[state.range(0)];
  shell::testing::StartSdlLibraries();
  const shell::DecodedSprite decoded =
      shell::DecodeSprite(std::string(QUINTARO_RESOURCE_DIR) + "/" + art.file);
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, art.w, art.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* src = decoded.surface;
  for (auto _ : state) {
    if (art.sliced) {
      shell::ResampleSliced(src, {80, 80, 80, 80}, canvas, {73, 73, 73, 73});
    } else {
      shell::Resample(src, {0, 0, src->w, src->h}, canvas, {0, 0, art.w, art.h});
    }
    benchmark::DoNotOptimize(canvas->pixels);
  }
  state.counters["Mpx/s"] = benchmark::Counter(
      static_cast<double>(art.w) * art.h * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
  SDL_FreeSurface(canvas);
  SDL_FreeSurface(src);
}
BENCHMARK(BM_ResampleArt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
