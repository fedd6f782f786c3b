// The windowed run (see window_loop.h): the window and its renderer, the loop that steps the
// session and presents changed frames, and the hand-over of SDL's events to the translator.
#include "shell/window_loop.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "shell/desktop_notices.h"
#include "shell/event_translator.h"
#include "shell/frame_envelope.h"
#include "shell/renderer.h"
#include "shell/renderer_choice.h"
#include "shell/session.h"
#include "shell/sprites_ahead.h"
#include "toolkit/query.h"

namespace shell {

namespace {

// Set by SIGUSR1 (see RaiseOnSignal), read by the loop.
volatile std::sig_atomic_t g_raise_asked = 0;
void AskToRaise(int) {
  g_raise_asked = 1;
}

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
    software_ = chosen == "software";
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
  // SDL's software renderer: it draws into the window's framebuffer (SDL_GetWindowSurface).
  bool software() const { return software_; }

  void OutputSize(int& w, int& h) const { SDL_GetRendererOutputSize(renderer_, &w, &h); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  std::string error_;
};

// Seconds from the performance counter's `since` until now.
double SecondsSince(Uint64 since, double frequency) {
  return static_cast<double>(SDL_GetPerformanceCounter() - since) / frequency;
}

Renderer::Clock::duration SecondsAsClock(double seconds) {
  return std::chrono::duration_cast<Renderer::Clock::duration>(
      std::chrono::duration<double>(seconds));
}

// Writes a byte of every page of `bytes` at `pixels`, so that they are mapped in.
void TouchPages(void* pixels, std::size_t bytes) {
  auto* at = static_cast<volatile unsigned char*>(pixels);
  for (std::size_t offset = 0; offset < bytes; offset += 4096) at[offset] = 0;
}

// Threads joined at the latest when it goes, so that every way out of a start waits for them.
struct JoinedThreads {
  std::vector<std::thread> threads;
  ~JoinedThreads() { Join(); }
  void Join() {
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
};

class WindowLoop final : public WindowRun {
 public:
  WindowLoop(Session& session, Window& window, Renderer& renderer, const Options& options,
             FrameStats* stats, platform::Files& files)
      : session_(session),
        window_(window),
        renderer_(renderer),
        options_(options),
        stats_(stats),
        files_(files) {}

  int RunPaced() override {
    paced_.frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    paced_.period = 1.0 / std::max(1, session_.app().target_frame_rate());
    paced_.last = SDL_GetPerformanceCounter();
    while (running_) {
      paced_.frame_start = SDL_GetPerformanceCounter();
      const bool ran = RunFrame(session_, paced_, stats_);
      if (!running_) break;
      if (paced_.screenshot_due) return Screenshot();
      if (!ran) {
        // No frames while paused; only repaint what the window system lost, or a screen held
        // for the workers' results, which frames no longer take in themselves.
        renderer_.TakeFinishedWork(session_.scene(), Renderer::Clock::now());
        if (!files_.SavePending() && renderer_.Draw(session_.scene(), nullptr)) Present();
        SDL_WaitEventTimeout(nullptr, 100);
        paced_.last = SDL_GetPerformanceCounter();
        continue;
      }
      // Unchanged frames present nothing, so vsync alone would not pace the loop.
      const double spent = SecondsSince(paced_.frame_start, paced_.frequency);
      if (spent < paced_.period) SDL_Delay(static_cast<Uint32>((paced_.period - spent) * 1000));
    }
    return 0;
  }

  // RunPaced's frame without its waits: the host paces frames and a wait here would block it (a
  // page). Pause is the host's (a page follows its visibility), not the window focus, which a
  // browser moves away for reasons of its own (its address bar, a dialog).
  void Frame(const std::function<void()>& after_present) override {
    host_paced_.after_present = &after_present;
    // No frame (paused, or held for a save): the host's work after it runs all the same.
    if (!RunFrame(session_, host_paced_, stats_) && after_present) after_present();
    host_paced_.after_present = nullptr;
  }

  std::string FrameStatsJson() override {
    if (stats_ == nullptr) return "null";
    const FrameSummary s = stats_->Summary();
    return nlohmann::json{{"frames", s.frames},       {"median_ms", s.median_ms},
                          {"p99_ms", s.p99_ms},       {"max_ms", s.max_ms},
                          {"max_frame", s.max_frame}, {"first_frame_ms", stats_->first_frame_ms()}}
        .dump();
  }

  void SetPaused(bool paused) override { session_.app().SetPaused(paused); }

  void KeepOutputPixels() override { renderer_.KeepOutputPixels(); }

  bool LobbyUncovered() override { return session_.LobbyUncovered(); }

  // The controller's state, with the number of the frame whose step it is ("frame", counted from
  // 1 by Frame) and that of the last frame drawn ("shown_frame"): the screen shows the state once
  // "shown_frame" has reached the state's "frame".
  std::string Dump() override {
    auto state = nlohmann::json::parse(session_.game().DumpState(), nullptr,
                                       /*allow_exceptions=*/false);
    if (!state.is_object()) return OneLine(session_.game().DumpState());
    state["frame"] = stepped_frames_;
    state["shown_frame"] = shown_frame_;
    return state.dump();
  }

  std::optional<WindowRect> Locate(const std::string& name) override {
    toolkit::Element* element = toolkit::FindOnScreen(session_.scene(), name);
    if (element == nullptr) return std::nullopt;
    const toolkit::Rect rect = element->ScreenRect();
    const WindowRect top_left =
        ToWindow({rect.centre.x - rect.half.x, rect.centre.y + rect.half.y});
    const WindowRect bottom_right =
        ToWindow({rect.centre.x + rect.half.x, rect.centre.y - rect.half.y});
    return WindowRect{top_left.x, top_left.y, bottom_right.x - top_left.x,
                      bottom_right.y - top_left.y};
  }

  // The inverse of ToVirtual.
  WindowRect ToWindow(toolkit::Vec2 point) const override {
    int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    window_.OutputSize(out_w, out_h);
    const double kx = out_w > 0 ? static_cast<double>(window_w) / out_w : 1;
    const double ky = out_h > 0 ? static_cast<double>(window_h) / out_h : 1;
    const toolkit::Viewport viewport = renderer_.FitOutput(session_.scene().virtual_size());
    return {viewport.PixelX(point.x) * kx, viewport.PixelY(point.y) * ky, 0, 0};
  }

 private:
  // Shows what the last Draw drew. SDL's software renderer sends the whole framebuffer to the
  // window system at every present (2.9 MB at 640 x 1136, about half a millisecond of the X
  // server's time, which the present waits for): here only the areas the frame drew again go.
  void Present() {
    const std::span<const toolkit::PixelRect> areas = renderer_.drawn_areas();
    if (!window_.software() || areas.empty()) {
      SDL_RenderPresent(window_.renderer());
      return;
    }
    SDL_RenderFlush(window_.renderer());  // the frame's drawing, queued until now
    updated_.clear();
    for (const toolkit::PixelRect& a : areas) updated_.push_back({a.x, a.y, a.w, a.h});
    SDL_UpdateWindowSurfaceRects(window_.window(), updated_.data(),
                                 static_cast<int>(updated_.size()));
  }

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

  toolkit::Vec2 ToVirtual(float window_x, float window_y) const {
    int window_w = 0, window_h = 0, out_w = 0, out_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    window_.OutputSize(out_w, out_h);
    const float kx = window_w > 0 ? static_cast<float>(out_w) / static_cast<float>(window_w) : 1;
    const float ky = window_h > 0 ? static_cast<float>(out_h) / static_cast<float>(window_h) : 1;
    const toolkit::Viewport viewport = renderer_.FitOutput(session_.scene().virtual_size());
    return viewport.ToVirtual(window_x * kx, window_y * ky);
  }

  toolkit::Vec2 WindowSize() const {
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(window_.window(), &window_w, &window_h);
    return {static_cast<float>(window_w), static_cast<float>(window_h)};
  }

  void Handle(const SDL_Event& e) {
    const InputAction action = translator_.Translate(e);
    if (Deliver(action, session_.app())) return;
    switch (action.kind) {
      case InputAction::Kind::kQuit:
        // The window's close button, or SIGTERM (SDL turns it into a quit): leaving is a pause
        // like a phone's, so the notices that invite the player back are scheduled.
        session_.app().SetPaused(true);
        running_ = false;
        SDL_HideWindow(window_.window());  // gone at once; the notices may take a moment
        session_.FinishNoticeWork();
        break;
      case InputAction::Kind::kRedraw:
        renderer_.Invalidate();
        break;
      default:
        break;
    }
  }

  // A click on a notice while the game runs asks this window to come to the front.
  void RaiseWhenAsked() {
    if (g_raise_asked == 0) return;
    g_raise_asked = 0;
    SDL_RestoreWindow(window_.window());
    SDL_RaiseWindow(window_.window());
  }

  // The frames of RunPaced (see FrameStages): the events, the real time since the last frame, a
  // changed frame presented, then what the workers finished made into textures.
  struct Paced final : FrameStages {
    explicit Paced(WindowLoop& loop) : loop(loop) {}
    bool Input() override {
      // The window's first events (its mapping and exposure, a millisecond or two of pumping)
      // wait for the second frame: the first is shown without them.
      if (!first) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) loop.Handle(event);
      }
      first = false;
      if (!loop.running_) return false;
      loop.RaiseWhenAsked();
      return !loop.session_.app().paused();
    }
    double Seconds() override {
      const Uint64 now = SDL_GetPerformanceCounter();
      const double elapsed = static_cast<double>(now - last) / frequency;
      last = now;
      running_time += elapsed;
      return elapsed;
    }
    bool GoOn() override {
      screenshot_due = !loop.options_.screenshot.empty() && running_time >= loop.options_.after;
      return !screenshot_due;
    }
    // A frame that saved the balance is not drawn until the balance is on the disk: the last
    // frame stays on the screen meanwhile (a frame or two: a write and two fsyncs on the
    // thread), and the next frame drawn shows everything since.
    bool Draw(FrameRecord& record) override { return loop.DrawFrame(record); }
    bool Present() override {
      loop.Present();
      return true;
    }
    void AfterPresent(bool drawn) override {
      // Opening the audio device can take a tenth of a second: not before the first frame.
      if (drawn) loop.session_.audio().OpenDeviceInBackground();
      // What the workers finished becomes textures now, in the first half of the time left
      // to the next frame (some of it at least, with none left), rather than in that frame.
      const double left = std::max(0.0, period - SecondsSince(frame_start, frequency));
      loop.renderer_.TakeFinishedWork(loop.session_.scene(),
                                      Renderer::Clock::now() + SecondsAsClock(left / 2));
    }

    WindowLoop& loop;
    double frequency = 1, period = 1.0 / 60;
    Uint64 last = 0, frame_start = 0;
    double running_time = 0;
    bool first = true;
    bool screenshot_due = false;  // the --screenshot time has come: taken instead of a frame
  };

  // The frames a host paces (see Frame).
  struct HostPaced final : FrameStages {
    explicit HostPaced(WindowLoop& loop) : loop(loop) {}
    bool Input() override {
      // A save that the screen must not show before it lasts is still on its way (a
      // settlement's balance, copied to a browser's storage after its frame): the last frame
      // drawn stays, and the game waits with its events queued and its clock stopped.
      if (loop.files_.SavePending()) {
        last = SDL_GetPerformanceCounter();
        return false;
      }
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                              event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                              event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                              event.window.event == SDL_WINDOWEVENT_RESTORED)) {
          continue;
        }
        loop.Handle(event);
      }
      const Uint64 now = SDL_GetPerformanceCounter();
      elapsed =
          static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
      last = now;
      if (loop.session_.app().paused()) return false;
      // As RunPaced does, not before the first frame; and not in it either: the host shows a
      // frame only once this returns, and a page without threads opens the device at once (an
      // audio context, about 75 ms).
      if (presented) loop.session_.audio().OpenDeviceInBackground();
      return true;
    }
    double Seconds() override {
      ++loop.stepped_frames_;
      return elapsed;
    }
    bool Draw(FrameRecord& record) override {
      if (loop.files_.SavePending()) return false;  // this step saved it: drawn once it lasts
      const bool drawn = loop.DrawFrame(record);
      loop.shown_frame_ = loop.stepped_frames_;
      return drawn;
    }
    bool Present() override {
      loop.Present();
      presented = true;
      return true;
    }
    void AfterPresent(bool) override {
      if (after_present != nullptr && *after_present) (*after_present)();
    }

    WindowLoop& loop;
    Uint64 last = SDL_GetPerformanceCounter();  // the previous frame's
    double elapsed = 0;
    bool presented = false;                                // a frame has been shown
    const std::function<void()>* after_present = nullptr;  // during Frame: the host's work
  };

  bool DrawFrame(FrameRecord& record) {
    const bool drawn =
        !files_.SavePending() && renderer_.Draw(session_.scene(), session_.app().input().pressed());
    record.changed_rects = renderer_.last_frame().changed_rects;
    record.draw_calls = renderer_.last_frame().draw_calls;
    return drawn;
  }

  Session& session_;
  Window& window_;
  Renderer& renderer_;
  const Options& options_;
  FrameStats* stats_;  // null: frames are not measured
  platform::Files&
      files_;  // the game's data folder: a frame is held while a save it shows is on its way
  bool running_ = true;
  Paced paced_{*this};
  HostPaced host_paced_{*this};
  long long stepped_frames_ = 0;   // frames Frame has stepped the session in
  long long shown_frame_ = 0;      // the last of them drawn (an unchanged list counts as drawn)
  std::vector<SDL_Rect> updated_;  // the areas Present sends (kept: no allocation a frame)
  EventTranslator translator_{[this](float x, float y) { return ToVirtual(x, y); },
                              [this] { return WindowSize(); }};
};

// Writes a file that only means something while this run lasts, in whole (a temporary file
// renamed over it), but never flushed to the device: after a crash it names a process that is
// gone, which its readers check, so its loss at a power cut costs nothing, and the start that
// writes it saves two flushes (about 1 ms here, far more on a busy disk).
bool WriteRunFile(platform::Files& files, const std::string& name,
                  std::span<const std::uint8_t> bytes) {
  const std::string temporary = platform::TemporaryNameFor(name);
  const std::optional<platform::Files::Handle> handle = files.Create(temporary);
  if (!handle) return false;
  const bool written = files.Write(*handle, bytes);
  if (!files.Close(*handle) || !written || !files.Rename(temporary, name)) {
    files.Remove(temporary);
    return false;
  }
  return true;
}

// While the window is open, its process is named in the data folder for the notices' clicks
// (see desktop_notices.h), which send SIGUSR1 to raise it instead of starting a second game.
class RaiseOnSignal {
 public:
  RaiseOnSignal(platform::Files& files, platform::Log& log) : files_(files) {
    struct sigaction action {};
    action.sa_handler = AskToRaise;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    const std::string pid = std::to_string(getpid()) + "\n";
    written_ = WriteRunFile(files_, kWindowPidFile,
                            {reinterpret_cast<const std::uint8_t*>(pid.data()), pid.size()});
    if (!written_) log.Warning("cannot write " + files_.PathOf(kWindowPidFile));
  }
  ~RaiseOnSignal() {
    if (written_) files_.Remove(kWindowPidFile);
    signal(SIGUSR1, SIG_IGN);
  }
  RaiseOnSignal(const RaiseOnSignal&) = delete;
  RaiseOnSignal& operator=(const RaiseOnSignal&) = delete;

 private:
  platform::Files& files_;
  bool written_ = false;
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
bool DisplayNamed() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("SDL_VIDEODRIVER");
}
bool DriverShowsWindows() {
  if (EnvironmentSet("SDL_VIDEODRIVER")) return true;
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current != nullptr ? current : "";
  return driver != "offscreen" && driver != "dummy";
}

}  // namespace

int RunWindowed(const Options& options, const Host& host, StderrLog& log, platform::Files& files) {
  if (host.needs_display && !DisplayNamed()) {
    Fail(kNoDisplay);
    return 2;
  }
  std::unique_ptr<FrameStats> stats;
  if (!OpenFrameStats(options, stats)) return 1;
  // The game and its first screen's art are made while SDL's video starts and the window opens
  // (most of a start is the window system's): the session for the window's size in pixels as
  // asked for, the art decoded, resampled and its texts rendered on threads, and made textures
  // once the window's renderer is there.
  SdlLibraries sdl(/*video=*/false);  // fonts and images first: the preparation uses them
  if (!sdl.error().empty()) {
    Fail(sdl.error());
    return 1;
  }
  std::optional<Window> window;  // declared first: it outlives the textures made for it
  std::optional<Session> session;
  Renderer renderer(options.resource_dir, options.width, options.height, *host.scheduler);
  renderer.DecodeAhead(SpritesDecodedAhead());
  if (host.file_ready) renderer.SetFileReady(host.file_ready);
  std::optional<RaiseOnSignal> raise;
  std::atomic<bool> prepared = false;
  auto prepare = [&](int width, int height) {
    // Its pid file is written here, off the window's way.
    if (host.raise_on_signal) raise.emplace(files, log);
    session.emplace(options, host, log, files, Metrics(options, width, height));
    if (host.file_ready) session->audio().SetFileReady(host.file_ready);
    renderer.Prepare(session->scene());
    prepared = true;
  };
  std::thread preparing;
  if (host.scheduler->Threads()) preparing = std::thread(prepare, options.width, options.height);
  // Video alone: the game sets no SDL timer, and the timer subsystem's thread would only hold
  // up the window (SDL_Delay and the performance counter need no subsystem).
  const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  const std::string video_error = video ? "" : SDL_GetError();
  if (video && DriverShowsWindows()) window.emplace(options, log);
  // A software window's framebuffer is new memory, and the first writes fault every page in
  // (shared memory, about 4 us a page: 3 ms at 640 x 1136 on one thread, half that on four):
  // done on threads while the preparation ends and the textures are made. Nothing else writes
  // to it before the first frame.
  JoinedThreads touching;
  SDL_Surface* framebuffer = nullptr;
  if (window && window->error().empty() && window->software()) {
    framebuffer = SDL_GetWindowSurface(window->window());
  }
  if (framebuffer != nullptr && host.scheduler->Threads()) {
    constexpr std::size_t kTouchingThreads = 4;
    auto* pixels = static_cast<unsigned char*>(framebuffer->pixels);
    const std::size_t bytes = static_cast<std::size_t>(framebuffer->pitch) * framebuffer->h;
    const std::size_t part = (bytes / kTouchingThreads + 4095) / 4096 * 4096;
    for (std::size_t from = 0; from < bytes; from += part) {
      touching.threads.emplace_back(TouchPages, pixels + from, std::min(part, bytes - from));
    }
  }
  // The window system's first copy of a new framebuffer costs it many times a later one (it
  // maps the pages in as it reads them: about 4 ms at 640 x 1136 under Xvfb, against 0.3 ms),
  // and a present waits for the copy: the framebuffer, still blank as the window is, is shown
  // once as part of the start rather than in the first frame; while the preparation is still
  // going, at once, instead of after it and the textures.
  bool shown_blank = false;
  const auto show_blank = [&] {
    if (touching.threads.empty() || shown_blank) return;
    touching.Join();
    SDL_UpdateWindowSurface(window->window());
    shown_blank = true;
  };
  if (preparing.joinable() && !prepared) show_blank();
  if (preparing.joinable()) preparing.join();
  if (!video) {
    Fail("SDL could not start: " + video_error);
    return 1;
  }
  if (!window) {
    Fail(kNoDisplay);
    return 2;
  }
  if (!window->error().empty()) {
    Fail(window->error());
    return 1;
  }
  renderer.Attach(window->renderer());
  if (window->software()) {
    // The framebuffer keeps its pixels from one present to the next (a resize makes a new one,
    // which the renderer sees as a new output size): frames draw only what changed straight
    // into it, with no target of their own copied over it whole at every present.
    SDL_Window* shown = window->window();
    renderer.KeepOutputPixels([shown] { return SDL_GetWindowSurface(shown); });
  }
  if (!host.scheduler->Threads()) {
    // No thread to spare: the session for the output's own size, once the window is open.
    int width = 0, height = 0;
    window->OutputSize(width, height);
    prepare(width, height);
  }
  renderer.FinishWork(session->scene());  // what the preparation made becomes textures
  show_blank();
  WindowLoop loop(*session, *window, renderer, options, stats.get(), files);
  return FinishFrameStats(stats.get(), host.run_window ? host.run_window(loop) : loop.RunPaced());
}

}  // namespace shell
