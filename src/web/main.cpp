// Entry point of the browser game. The page passes options from its URL query (for example
// ?seed=5) as arguments; the window is the page's viewport in CSS pixels, and the data folder
// is the one the page mounted on IndexedDB before start-up. The browser's host: each save copied
// on to IndexedDB (a frame showing a balance held until it is there), links opened in a new
// tab, notifications only logged, a scheduler without threads (the analysis and the renderer's
// work run in slices of the main loop), frames on the page's animation frames, and pause on the
// page's visibility.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "sandbox/held_purchases.h"
#include "sandbox/offline_services.h"
#include "shell/app_runner.h"
#include "shell/host.h"
#include "shell/options.h"
#include "shell/window_loop.h"
#include "web/idb_files.h"
#include "web/page_bridge.h"
#include "web/url_opener.h"

namespace {

constexpr const char* kResourceDir = "/resources";  // preloaded with the page's data file
constexpr const char* kDataDir = "/data";           // mounted on IndexedDB by pre.js
constexpr double kDpiPerPixelRatio = 160;           // CSS pixels are 1/160 inch at ratio 1
// A page without cross-origin isolation has no threads: the renderer's work off the frame and
// the odds analysis run on the main thread, after each frame's own work, in what that work left
// of the frame's budget, counted from the frame's start, in the order and shares of the
// scheduler's slices (toolkit::SlicedScheduler::RunAfterFrame).
//
// The budget leaves the browser the rest of a 60 Hz frame (16.7 ms) to handle input, compose
// and present: at most kMaxBudget of it, so that a frame's work stays under 8 ms on a fast
// device. On a slow one the same pieces of work take longer and the browser's own share too:
// a frame that came late (the time since the last one's start more than kLateFrame) halves the
// budget, down to kMinBudget, and each frame on time gives back kBudgetStep.
using Ms = std::chrono::duration<double, std::milli>;
constexpr Ms kMaxBudget{6.0};
constexpr Ms kMinBudget{1.0};
constexpr Ms kBudgetStep{0.25};
constexpr Ms kLateFrame{25.0};  // one frame at 60 Hz is 16.7 ms; two, 33.3 ms

// The budget of each frame from the time between the starts of the last two.
class FrameBudget {
 public:
  Ms Next(double now_ms) {
    if (last_start_ms_ >= 0) {
      if (Ms(now_ms - last_start_ms_) > kLateFrame) {
        budget_ = std::max(kMinBudget, budget_ / 2);
      } else {
        budget_ = std::min(kMaxBudget, budget_ + kBudgetStep);
      }
    }
    last_start_ms_ = now_ms;
    return budget_;
  }

 private:
  Ms budget_ = kMaxBudget;
  double last_start_ms_ = -1;
};

// What the page's frames use besides the run: the scheduler whose slices they run, their budget,
// and the data folder's storage (made by the app runner, which owns it).
struct Page {
  toolkit::SlicedScheduler scheduler;
  FrameBudget budget;
  web::IdbFiles* files = nullptr;
  shell::WindowRun* run = nullptr;
};

// The window loop on the page's animation frames, with the page's bridge to the game. Returning
// would end the page's session, so this hands the frames to the browser and never returns (the
// run's objects stay alive).
int RunOnAnimationFrames(shell::WindowRun& run, Page& page) {
  if (page.files != nullptr) page.files->HoldFrames();  // start-up is done: frames show saves
  page.run = &run;
  if (web::CanvasKeepsPixels()) run.KeepOutputPixels();
  web::Attach({.dump = [&run] { return run.Dump(); },
               .locate = [&run](const std::string& name) -> std::optional<web::PageRect> {
                 const std::optional<shell::WindowRect> rect = run.Locate(name);
                 if (!rect) return std::nullopt;
                 return web::PageRect{rect->x, rect->y, rect->w, rect->h};
               },
               .to_page =
                   [&run](float x, float y) {
                     const shell::WindowRect point = run.ToWindow({x, y});
                     return web::PageRect{point.x, point.y, 0, 0};
                   },
               .pause = [&run](bool hidden) { run.SetPaused(hidden); },
               .at_lobby = [&run] { return run.LobbyUncovered(); },
               .frame_stats = [&run] { return run.FrameStatsJson(); }});
  emscripten_set_main_loop_arg(
      [](void* arg) {
        using Clock = toolkit::Scheduler::Clock;
        auto& frame = *static_cast<Page*>(arg);
        const auto start = Clock::now();
        const Ms share = frame.budget.Next(emscripten_get_now());
        frame.run->Frame([&] {
          frame.scheduler.RunAfterFrame(start, std::chrono::duration_cast<Clock::duration>(share));
        });
      },
      &page, 0, /*simulate_infinite_loop=*/1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  shell::ParsedOptions parsed = shell::ParseOptions(args, kResourceDir);
  if (!parsed.options) {
    std::fprintf(stderr, "quintaro: %s\n", parsed.error.c_str());
    return 2;
  }
  shell::Options& options = *parsed.options;
  if (options.data_dir.empty()) options.data_dir = kDataDir;
  options.headless = false;
  options.width = EM_ASM_INT({ return Math.max(1, Math.round(window.innerWidth)); });
  options.height = EM_ASM_INT({ return Math.max(1, Math.round(window.innerHeight)); });
  if (!options.dpi) {
    options.dpi =
        static_cast<int>(std::lround(kDpiPerPixelRatio * emscripten_get_device_pixel_ratio()));
  }
  // WebGL: the browser decides, and the accelerated renderer is the fast path there.
  if (options.renderer == shell::RendererMode::kAuto) {
    options.renderer = shell::RendererMode::kAccelerated;
  }

  // The page's own state lives as long as the page (the frames never end).
  const auto page = std::make_shared<Page>();
  shell::Host host;
  host.scheduler = std::shared_ptr<toolkit::Scheduler>(page, &page->scheduler);
  host.url = [](platform::Files&, platform::Log&) -> std::unique_ptr<platform::Url> {
    return std::make_unique<web::BrowserUrlOpener>();
  };
  // The frame that shows a balance or a purchase is held until IndexedDB has it.
  host.files = [page](platform::PosixFiles& folder) -> std::unique_ptr<platform::Files> {
    std::set<std::string> held = shell::MoneyFiles();
    held.insert(sandbox::kHeldFileName);
    auto files = std::make_unique<web::IdbFiles>(folder, std::move(held));
    page->files = files.get();
    return files;
  };
  // A page has nothing to schedule a notification with: the plug-in only logs.
  host.notices = [](platform::Log& log,
                    const platform::AppSettings&) -> std::unique_ptr<platform::NoticePlugin> {
    return std::make_unique<sandbox::OfflineNotices>(log);
  };
  host.notice_worker = nullptr;  // the plug-in only logs, at once
  // Most resource files arrive after the first screen (stream.js); one that has arrived stays.
  host.file_ready = [](const std::string& path, bool needed) {
    static std::unordered_set<std::string> arrived;
    if (arrived.contains(path)) return true;
    const bool ready = EM_ASM_INT({ return Module['quintaroFileReady'](UTF8ToString($0), $1); },
                                  path.c_str(), needed ? 1 : 0) != 0;
    if (ready) arrived.insert(path);
    return ready;
  };
  host.needs_display = false;
  host.run_window = [page](shell::WindowRun& run) { return RunOnAnimationFrames(run, *page); };
  return shell::RunApp(options, host);
}
