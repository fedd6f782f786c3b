// The desktop session: services, scene and controller in the order they depend on each other,
// the windowed main loop (real frame time, pause on minimise or focus loss, present only on
// change) and the headless loop (exact 1/60 s frames on a simulated clock, scripted input).
#include "desktop/app_runner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "desktop/clock_control.h"
#include "desktop/desktop_notices.h"
#include "desktop/event_translator.h"
#include "desktop/frame_stats.h"
#include "desktop/renderer.h"
#include "desktop/renderer_choice.h"
#include "desktop/script.h"
#include "desktop/sdl_audio.h"
#include "desktop/seeded_random.h"
#include "desktop/sprites_ahead.h"
#include "desktop/stderr_log.h"
#include "desktop/system_clock.h"
#include "desktop/url_opener.h"
#include "engine/boot.h"
#include "engine/game.h"
#include "platform/posix_files.h"
#include "platform/sandbox/service_set.h"
#include "platform/secure_prefs.h"
#include "toolkit/query.h"
#include "toolkit/scroll_list.h"
#include "toolkit/worker.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/offline_services.h"
#include "web/idb_files.h"
#include "web/page_bridge.h"
#include "web/url_opener.h"
#endif

namespace desktop {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60;
constexpr int kDragSteps = 10;
constexpr int kSettleFrames = 120;  // 2 s at most for the start-up motion to end

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Fail(const std::string& line) {
  std::fprintf(stderr, "quintaro: %s\n", line.c_str());
}

// SDL and its libraries for the session's lifetime; the video subsystem only with a window.
class SdlLibraries {
 public:
  explicit SdlLibraries(bool video) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch arrives once, as a finger
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const Uint32 systems = video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER : 0;
    if (SDL_Init(systems) != 0) {
      error_ = std::string("SDL could not start: ") + SDL_GetError();
      return;
    }
    sdl_ = true;
    if (TTF_Init() != 0) {
      error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
      return;
    }
    ttf_ = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
      error_ = std::string("SDL_image has no PNG support: ") + IMG_GetError();
      return;
    }
    img_ = true;
  }
  ~SdlLibraries() {
    if (img_) IMG_Quit();
    if (ttf_) TTF_Quit();
    if (sdl_) SDL_Quit();
  }
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;
  const std::string& error() const { return error_; }

 private:
  bool sdl_ = false, ttf_ = false, img_ = false;
  std::string error_;
};

// Everything below the window: services, scene, loop and controller.
class Session {
 public:
  Session(const Options& options, StderrLog& log, platform::Files& files,
          platform::ScreenMetrics metrics)
      : options_(options),
        log_(log),
        files_(files),
        random_(options.seed),
        // A window opens the device after its first frame (OpenDeviceInBackground).
        audio_(options.resource_dir, log, /*open_device=*/false) {
    const std::string settings_path = options.settings_file.empty()
                                          ? options.resource_dir + "/settings.json"
                                          : options.settings_file;
    settings_ = platform::LoadSettings(settings_path, log);
    log.SetEnabled(settings_.log_enabled);
    prefs_ = platform::SecurePrefs::Open(files, log, settings_.prefs_key_hex);

    log.Info("resources: " + options.resource_dir);
    const std::string manifest = options.resource_dir + "/manifest.json";
    const auto manifest_text = ReadText(manifest);
    if (!manifest_text || !sprites_.LoadManifest(*manifest_text)) {
      log.Warning("no sprites: " + manifest + " is missing or unreadable");
    }

    platform::Clock& clock =
        options.headless ? static_cast<platform::Clock&>(simulated_clock_) : system_clock_;
    if (!options.now.empty()) {
      // Checked by the option parser; the local form takes this machine's offset.
      const auto now = ParseNow(options.now, CurrentUtcOffsetTicks()).value_or(clock.UtcNowTicks());
      ShiftClock(now - clock.UtcNowTicks());
    }
    // A window on a desktop with a notification service gets real notifications; headless runs
    // (scripts, tests) record them in the data folder instead.
    std::unique_ptr<platform::NoticePlugin> desktop_notices;
#ifdef __EMSCRIPTEN__
    // A page has nothing to schedule a notification with: the plug-in only logs.
    desktop_notices = std::make_unique<platform::OfflineNotices>(log_);
#else
    if (!options.headless && settings_.services == "sandbox") {
      desktop_notices = DesktopNotices::IfAvailable(log_, RunCommand);
    }
#endif
    devices_ = sandbox::MakeServiceSet(settings_, files_, log_, clock, metrics,
                                       std::move(desktop_notices));
    services_ = std::make_unique<platform::Services>(platform::Services{
        clock, random_, *prefs_, files_, audio_, *devices_.store, *devices_.video, *devices_.ads,
        *devices_.notices, url_, log_, settings_, metrics});
    quintaro::GameBoot::Options boot;
    boot.attach = [this](toolkit::Scene& scene) { devices_.attach(scene); };
    // Headless runs are scripted on a simulated clock: the analysis runs on its thread as in a
    // window, and the loop waits for it between two frames (FinishBackgroundWork), so that every
    // run of a script sees its results at the same frame and no frame carries its cost.
    if (options.headless) {
      auto worker = std::make_unique<toolkit::ThreadWorker>();
      headless_worker_ = worker.get();
      boot.odds_worker = std::move(worker);
    }
    boot_ = std::make_unique<quintaro::GameBoot>(*services_, sprites_, std::move(boot));
    boot_->Start();
  }

  ~Session() {
    boot_.reset();  // its sequences and audio sources refer to the loop and the audio system
  }

  void Step(double seconds) {
    if (options_.headless) simulated_clock_.AdvanceSeconds(seconds);
    boot_->app().Frame(seconds);
    devices_.pump(seconds);
    audio_.Update(seconds);
  }

  void ShiftClock(std::int64_t ticks) {
    if (options_.headless) {
      simulated_clock_.Shift(ticks);
    } else {
      system_clock_.Shift(ticks);
    }
  }

  toolkit::Scene& scene() { return boot_->scene(); }
  // Headless only: blocks until the background analysis has finished what was posted.
  void FinishBackgroundWork() {
    if (headless_worker_ != nullptr) headless_worker_->WaitUntilFinished();
  }
  toolkit::App& app() { return boot_->app(); }
  quintaro::Game& game() { return boot_->game(); }
  SimulatedClock& simulated_clock() { return simulated_clock_; }
  SdlAudio& audio() { return audio_; }

 private:
  const Options& options_;
  StderrLog& log_;
  platform::Files& files_;
  platform::AppSettings settings_;
  std::unique_ptr<platform::SecurePrefs> prefs_;
  toolkit::SpriteCatalog sprites_;
  SystemClock system_clock_;
  SimulatedClock simulated_clock_;
  SeededRandom random_;
  SdlAudio audio_;
  sandbox::ServiceSet devices_;  // store, video, ads and notices, as the settings choose
#ifdef __EMSCRIPTEN__
  web::BrowserUrlOpener url_;
#else
  SystemUrlOpener url_;
#endif
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<quintaro::GameBoot> boot_;          // the scene, the loop and the Game
  toolkit::ThreadWorker* headless_worker_ = nullptr;  // headless only; owned by the Game
};

platform::ScreenMetrics Metrics(const Options& options, int width_px, int height_px) {
  return {width_px, height_px, options.dpi ? *options.dpi : DefaultDpi(height_px)};
}

// The controller's state as one line, whatever layout DumpState chose.
std::string OneLine(const std::string& json_text) {
  const auto json = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) return json.dump();
  std::string flat = json_text;
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return flat;
}

// ---- Headless ----

class Headless {
 public:
  Headless(Session& session, const Options& options, FrameStats* stats)
      : session_(session), options_(options), stats_(stats) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) soft_ = SDL_CreateSoftwareRenderer(surface_);
    if (soft_ != nullptr) renderer_ = std::make_unique<Renderer>(soft_, options.resource_dir);
    if (renderer_ != nullptr) renderer_->DecodeAhead(SpritesDecodedAhead());
  }
  ~Headless() {
    renderer_.reset();
    if (soft_ != nullptr) SDL_DestroyRenderer(soft_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  bool Screenshot(const std::string& path, std::string* why) {
    if (renderer_ == nullptr) {
      *why = std::string("no software renderer: ") + SDL_GetError();
      return false;
    }
    renderer_->Invalidate();
    renderer_->Draw(session_.scene(), session_.app().input().pressed());
    return SaveScreenshot(soft_, path, why);
  }

  void Settle() {
    for (int i = 0; i < kSettleFrames && !toolkit::ScrollListsAtRest(session_.scene().root()); ++i)
      Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Frame() {
    session_.FinishBackgroundWork();  // between frames, as a thread's work would be on a device
    if (renderer_ != nullptr) renderer_->FinishDecodingAhead(session_.scene());
    // While paused no frame runs, but the wall clock goes on.
    if (session_.app().paused()) {
      session_.simulated_clock().AdvanceSeconds(kHeadlessFrame);
      return;
    }
    if (stats_ == nullptr) {
      session_.Step(kHeadlessFrame);
      return;
    }
    // Measured, every frame is drawn into the software surface as a window would draw it.
    FrameRecord record;
    const double start = NowMs();
    session_.Step(kHeadlessFrame);
    const double built = NowMs();
    if (renderer_ != nullptr) {
      record.drawn = renderer_->Draw(session_.scene(), session_.app().input().pressed());
      record.changed_rects = renderer_->last_frame().changed_rects;
      record.draw_calls = renderer_->last_frame().draw_calls;
    }
    record.build_ms = built - start;
    record.draw_ms = NowMs() - built;
    stats_->Record(record);
  }

  void Pointer(toolkit::PointerPhase phase, toolkit::Vec2 at) {
    session_.app().QueuePointer(phase, at);
  }

  // Returns the exit code for a failed command, or 0.
  int Run(const ScriptCommand& c, const std::string& source) {
    auto where = [&] { return source + ":" + std::to_string(c.line) + ": "; };
    switch (c.op) {
      case ScriptOp::kTap: {
        toolkit::Element* element = toolkit::FindOnScreen(session_.scene(), c.argument);
        if (element == nullptr) {
          Fail(where() + "no element named '" + c.argument + "' is on screen");
          return 1;
        }
        TapAt(element->ScreenRect().centre);
        return 0;
      }
      case ScriptOp::kTapAt:
        TapAt({c.numbers[0], c.numbers[1]});
        return 0;
      case ScriptOp::kDrag:
        Drag({c.numbers[0], c.numbers[1]}, {c.numbers[2], c.numbers[3]});
        return 0;
      case ScriptOp::kWait:
        Frames(static_cast<int>(std::lround(c.numbers[0] / kHeadlessFrame)));
        return 0;
      case ScriptOp::kPause:
      case ScriptOp::kResume:
        session_.app().SetPaused(c.op == ScriptOp::kPause);
        return 0;
      case ScriptOp::kScreenshot: {
        std::string why;
        if (!Screenshot(c.argument, &why)) {
          Fail(where() + "screenshot " + c.argument + " failed: " + why);
          return 1;
        }
        return 0;
      }
      case ScriptOp::kClock:
        MoveClock(c.argument);
        return 0;
      case ScriptOp::kDump:
        std::cout << OneLine(session_.game().DumpState()) << std::endl;
        return 0;
    }
    return 0;
  }

 private:
  void TapAt(toolkit::Vec2 at) {
    Pointer(toolkit::PointerPhase::kDown, at);
    Pointer(toolkit::PointerPhase::kUp, at);
    Frame();
  }

  // A press, kDragSteps moves of a frame each, and the release.
  void Drag(toolkit::Vec2 from, toolkit::Vec2 to) {
    Pointer(toolkit::PointerPhase::kDown, from);
    Frame();
    for (int i = 1; i <= kDragSteps; ++i) {
      const float t = static_cast<float>(i) / kDragSteps;
      Pointer(toolkit::PointerPhase::kMove,
              {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      Frame();
    }
    Pointer(toolkit::PointerPhase::kUp, to);
    Frame();
  }

  // Checked by the script parser: a shift, or an instant to jump to.
  void MoveClock(const std::string& argument) {
    SimulatedClock& clock = session_.simulated_clock();
    std::optional<std::int64_t> shift = ParseClockShift(argument);
    if (!shift) {
      const auto at = ParseNow(argument, clock.LocalNowTicks() - clock.UtcNowTicks());
      shift = at.value_or(clock.UtcNowTicks()) - clock.UtcNowTicks();
    }
    session_.ShiftClock(*shift);
  }

  Session& session_;
  const Options& options_;
  FrameStats* stats_;  // null: frames are not measured, and drawn only for screenshots
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* soft_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

int RunHeadless(const Options& options, StderrLog& log, platform::Files& files) {
  ParsedScript script;
  if (!options.script.empty()) {
    std::string why;
    const auto text = ReadScriptFile(options.script, &why);
    if (!text) {
      Fail(why);
      return 1;
    }
    script = ParseScript(*text, options.script);
    if (!script.ok()) {
      Fail(script.error);
      return 1;
    }
  }
  std::unique_ptr<FrameStats> stats;
  if (!options.frame_stats.empty()) {
    stats = std::make_unique<FrameStats>(options.frame_stats);
    if (!stats->ok()) {
      Fail(stats->error());
      return 1;
    }
  }
  SdlLibraries sdl(/*video=*/false);
  if (!sdl.error().empty()) {
    Fail(sdl.error());
    return 1;
  }
  Session session(options, log, files, Metrics(options, options.width, options.height));
  Headless headless(session, options, stats.get());
  headless.Frame();  // the first frame, as after start-up on a device
  // The lobby's list slides into place over the first frames; a script's coordinates are those
  // of the still screen, so its first command waits for the slide to end.
  if (!script.commands.empty()) headless.Settle();
  for (const ScriptCommand& command : script.commands) {
    if (const int code = headless.Run(command, options.script); code != 0) return code;
  }
  if (!options.screenshot.empty()) {
    headless.Frames(static_cast<int>(std::lround(options.after / kHeadlessFrame)));
    std::string why;
    if (!headless.Screenshot(options.screenshot, &why)) {
      Fail("screenshot " + options.screenshot + " failed: " + why);
      return 1;
    }
  }
  return 0;
}

// ---- Window ----

class Window {
 public:
  explicit Window(const Options& options, platform::Log& log) {
    window_ =
        SDL_CreateWindow("Quintaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
      error_ = std::string("no window: ") + SDL_GetError();
      return;
    }
    std::string chosen;
    renderer_ = CreateWindowRenderer(window_, options.renderer, &chosen);
    if (renderer_ == nullptr) {
      error_ = std::string("no renderer: ") + SDL_GetError();
      return;
    }
    log.Info("renderer: " + chosen);
  }
  ~Window() {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& error() const { return error_; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  void OutputSize(int& w, int& h) const { SDL_GetRendererOutputSize(renderer_, &w, &h); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

class WindowLoop {
 public:
  WindowLoop(Session& session, Window& window, Renderer& renderer, const Options& options,
             FrameStats* stats)
      : session_(session), window_(window), renderer_(renderer), options_(options), stats_(stats) {}

  int Run() {
#ifdef __EMSCRIPTEN__
    return RunInBrowser();
#endif
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double period = 1.0 / std::max(1, session_.app().target_frame_rate());
    Uint64 last = SDL_GetPerformanceCounter();
    double running_time = 0;
    while (running_) {
      const Uint64 frame_start = SDL_GetPerformanceCounter();
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);
      if (!running_) break;
      if (session_.app().paused()) {
        // No frames while paused; only repaint what the window system lost.
        if (renderer_.Draw(session_.scene(), nullptr)) SDL_RenderPresent(window_.renderer());
        SDL_WaitEventTimeout(nullptr, 100);
        last = SDL_GetPerformanceCounter();
        continue;
      }
      const Uint64 now = SDL_GetPerformanceCounter();
      const double elapsed = static_cast<double>(now - last) / frequency;
      last = now;
      FrameRecord record;
      const double start = NowMs();
      session_.Step(elapsed);
      running_time += elapsed;
      if (!options_.screenshot.empty() && running_time >= options_.after) return Screenshot();
      const double built = NowMs();
      record.drawn = renderer_.Draw(session_.scene(), session_.app().input().pressed());
      const double drawn = NowMs();
      if (record.drawn) SDL_RenderPresent(window_.renderer());
      record.build_ms = built - start;
      record.draw_ms = drawn - built;
      record.present_ms = NowMs() - drawn;
      record.changed_rects = renderer_.last_frame().changed_rects;
      record.draw_calls = renderer_.last_frame().draw_calls;
      if (stats_ != nullptr) stats_->Record(record);
      // Opening the audio device can take a tenth of a second: not before the first frame.
      if (record.drawn) session_.audio().OpenDeviceInBackground();
      // Unchanged frames present nothing, so vsync alone would not pace the loop.
      const double spent =
          static_cast<double>(SDL_GetPerformanceCounter() - frame_start) / frequency;
      if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000));
    }
    return 0;
  }

 private:
  int Screenshot() {
    renderer_.Invalidate();
    renderer_.Draw(session_.scene(), session_.app().input().pressed());
    std::string why;
    // Read back before presenting: the back buffer is undefined afterwards.
    const bool saved = SaveScreenshot(window_.renderer(), options_.screenshot, &why);
    SDL_RenderPresent(window_.renderer());
    if (!saved) {
      Fail("screenshot " + options_.screenshot + " failed: " + why);
      return 1;
    }
    return 0;
  }

#ifdef __EMSCRIPTEN__
  // The browser calls one frame per animation frame; returning would end the page's session,
  // so this hands the loop to the browser and never returns (the session's objects stay alive).
  int RunInBrowser() {
    browser_last_ = SDL_GetPerformanceCounter();
    web::Attach({.dump = [this] { return OneLine(session_.game().DumpState()); },
                 .locate = [this](const std::string& name) { return LocateOnPage(name); },
                 .to_page = [this](float x, float y) { return PointOnPage(x, y); },
                 .pause = [this](bool hidden) { session_.app().SetPaused(hidden); }});
    emscripten_set_main_loop_arg([](void* loop) { static_cast<WindowLoop*>(loop)->BrowserFrame(); },
                                 this, 0, /*simulate_infinite_loop=*/1);
    return 0;
  }

  // One frame of Run's loop, without its waits: the browser paces frames itself and a wait here
  // would block the page. Pause follows the page's visibility (web::Attach), not the window
  // focus, which a browser moves away for reasons of its own (its address bar, a dialog).
  void BrowserFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                            event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                            event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                            event.window.event == SDL_WINDOWEVENT_RESTORED)) {
        continue;
      }
      Handle(event);
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - browser_last_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    browser_last_ = now;
    if (session_.app().paused()) return;
    session_.Step(elapsed);
    if (renderer_.Draw(session_.scene(), session_.app().input().pressed())) {
      SDL_RenderPresent(window_.renderer());
      session_.audio().OpenDeviceInBackground();  // as Run does: not before the first frame
    }
  }

  // An element's on-screen rectangle in CSS pixels of the page.
  std::optional<web::PageRect> LocateOnPage(const std::string& name) {
    toolkit::Element* element = toolkit::FindOnScreen(session_.scene(), name);
    if (element == nullptr) return std::nullopt;
    const toolkit::Rect rect = element->ScreenRect();
    const web::PageRect top_left =
        PointOnPage(rect.centre.x - rect.half.x, rect.centre.y + rect.half.y);
    const web::PageRect bottom_right =
        PointOnPage(rect.centre.x + rect.half.x, rect.centre.y - rect.half.y);
    return web::PageRect{top_left.x, top_left.y, bottom_right.x - top_left.x,
                         bottom_right.y - top_left.y};
  }

  // The inverse of ToVirtual: a virtual point in CSS pixels of the page.
  web::PageRect PointOnPage(float x, float y) const {
    int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    window_.OutputSize(out_w, out_h);
    const double kx = out_w > 0 ? static_cast<double>(window_w) / out_w : 1;
    const double ky = out_h > 0 ? static_cast<double>(window_h) / out_h : 1;
    const Viewport viewport = renderer_.FitOutput(session_.scene().virtual_size());
    return {viewport.PixelX(x) * kx, viewport.PixelY(y) * ky, 0, 0};
  }

  Uint64 browser_last_ = 0;
#endif

  toolkit::Vec2 ToVirtual(float window_x, float window_y) const {
    int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    window_.OutputSize(out_w, out_h);
    const float kx = window_w > 0 ? static_cast<float>(out_w) / static_cast<float>(window_w) : 1;
    const float ky = window_h > 0 ? static_cast<float>(out_h) / static_cast<float>(window_h) : 1;
    const Viewport viewport = renderer_.FitOutput(session_.scene().virtual_size());
    return viewport.ToVirtual(window_x * kx, window_y * ky);
  }

  toolkit::Vec2 WindowSize() const {
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    return {static_cast<float>(window_w), static_cast<float>(window_h)};
  }

  void Handle(const SDL_Event& e) {
    const InputAction action = translator_.Translate(e);
    switch (action.kind) {
      case InputAction::Kind::kQuit:
        running_ = false;
        break;
      case InputAction::Kind::kPause:
        session_.app().SetPaused(true);
        break;
      case InputAction::Kind::kResume:
        session_.app().SetPaused(false);
        break;
      case InputAction::Kind::kRedraw:
        renderer_.Invalidate();
        break;
      case InputAction::Kind::kPointer:
        // The pointer is not heard while paused; the translator still follows it.
        if (!session_.app().paused()) session_.app().QueuePointer(action.phase, action.at);
        break;
      case InputAction::Kind::kNone:
        break;
    }
  }

  Session& session_;
  Window& window_;
  Renderer& renderer_;
  const Options& options_;
  FrameStats* stats_;  // null: frames are not measured
  bool running_ = true;
  EventTranslator translator_{[this](float x, float y) { return ToVirtual(x, y); },
                              [this] { return WindowSize(); }};
};

constexpr const char* kNoDisplay =
    "no display found: play in a desktop session, under xvfb-run (xvfb-run -a scripts/play), or "
    "without a window (--headless --script FILE)";

bool EnvironmentSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// SDL falls back to its offscreen driver when no display answers: a window nobody sees and a
// loop that never ends. A driver asked for by name (SDL_VIDEODRIVER) is taken as meant.
#ifndef __EMSCRIPTEN__
bool DisplayNamed() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("SDL_VIDEODRIVER");
}
#endif
bool DriverShowsWindows() {
  if (EnvironmentSet("SDL_VIDEODRIVER")) return true;
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current != nullptr ? current : "";
  return driver != "offscreen" && driver != "dummy";
}

int RunWindowed(const Options& options, StderrLog& log, platform::Files& files) {
#ifndef __EMSCRIPTEN__  // a browser page always has its canvas
  if (!DisplayNamed()) {
    Fail(kNoDisplay);
    return 2;
  }
#endif
  std::unique_ptr<FrameStats> stats;
  if (!options.frame_stats.empty()) {
    stats = std::make_unique<FrameStats>(options.frame_stats);
    if (!stats->ok()) {
      Fail(stats->error());
      return 1;
    }
  }
  SdlLibraries sdl(/*video=*/true);
  if (!sdl.error().empty()) {
    Fail(sdl.error());
    return 1;
  }
  if (!DriverShowsWindows()) {
    Fail(kNoDisplay);
    return 2;
  }
  Window window(options, log);
  if (!window.error().empty()) {
    Fail(window.error());
    return 1;
  }
  int width = 0, height = 0;
  window.OutputSize(width, height);
  Renderer renderer(window.renderer(), options.resource_dir);
  renderer.DecodeAhead(SpritesDecodedAhead());
  Session session(options, log, files, Metrics(options, width, height));
  WindowLoop loop(session, window, renderer, options, stats.get());
  return loop.Run();
}

}  // namespace

int RunApp(const Options& options) {
  StderrLog log;
  log.SetVerbose(options.verbose);
  const std::string data_dir = options.data_dir.empty() ? DefaultDataDir() : options.data_dir;
  if (data_dir.empty()) {
    Fail("no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
    return 1;
  }
  platform::PosixFiles files(data_dir);
  std::string why;
  if (!files.Usable(&why)) {
    Fail(why);
    return 1;
  }
  // Held until the end of the run: a second game on the folder would overwrite this one's
  // balance with its own at its next save.
  const platform::PosixFiles::Lock lock = files.LockFolder();
  if (lock == platform::PosixFiles::Lock::kBusy) {
    Fail("the game is already running on the data folder " + data_dir);
    return 1;
  }
  if (lock == platform::PosixFiles::Lock::kUnsupported) {
    log.Warning("the data folder " + data_dir +
                " cannot be locked; a second game on it is not refused");
  }
  if (options.log_file) {
    const std::optional<int> fd = files.OpenForAppend("quintaro.log");
    if (!fd || !log.AttachFile(*fd)) log.Warning("cannot open the log file in " + data_dir);
  }
#ifdef __EMSCRIPTEN__
  web::IdbFiles synced(files);  // each save is copied on to the browser's storage
  platform::Files& game_files = synced;
#else
  platform::Files& game_files = files;
#endif
  return options.headless ? RunHeadless(options, log, game_files)
                          : RunWindowed(options, log, game_files);
}

}  // namespace desktop
