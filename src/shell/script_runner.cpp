// The headless run (see script_runner.h): the session stepped frame by frame, a software
// renderer for screenshots, and one handler per script command.
#include "shell/script_runner.h"

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "shell/frame_envelope.h"
#include "shell/renderer.h"
#include "shell/script.h"
#include "shell/session.h"
#include "shell/sprites_ahead.h"
#include "shell/url_opener.h"
#include "toolkit/gestures.h"
#include "toolkit/query.h"
#include "toolkit/scroll_list.h"

namespace shell {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60;
constexpr int kDragSteps = 10;
constexpr int kSettleFrames = 120;  // 2 s at most for the start-up motion to end

class Headless final : public FrameStages {
 public:
  Headless(Session& session, const Options& options, const Host& host, FrameStats* stats,
           SyncBehindFiles* held)
      : session_(session), host_(host), stats_(stats), held_(held) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface_ != nullptr) soft_ = SDL_CreateSoftwareRenderer(surface_);
    if (soft_ != nullptr)
      renderer_ = std::make_unique<Renderer>(soft_, options.resource_dir, *host.scheduler);
    if (renderer_ == nullptr) return;
    // The surface keeps its pixels between frames: frames draw what changed straight into it.
    renderer_->KeepOutputPixels([this] { return surface_; });
    renderer_->DecodeAhead(SpritesDecodedAhead());
  }
  ~Headless() override {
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

  // Start-up's share of drawing: the first screen's art and texts made before its first frame.
  void Prepare() {
    if (renderer_ != nullptr) renderer_->Prepare(session_.scene());
  }

  void Settle() {
    for (int i = 0; i < kSettleFrames && !toolkit::ScrollListsAtRest(session_.scene().root()); ++i)
      Frame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void Frame() {
    // Between frames, as a thread's work would be on a device.
    if (host_.between_frames) host_.between_frames();
    if (renderer_ != nullptr) renderer_->FinishWork(session_.scene());
    // While paused no frame runs, but the wall clock goes on.
    if (session_.app().paused()) {
      session_.clock().AdvanceSeconds(kHeadlessFrame);
      return;
    }
    RunFrame(session_, *this, stats_);
  }

  // The frame's stages (see FrameStages): a script queues its input itself.
  bool Input() override { return true; }
  double Seconds() override { return kHeadlessFrame; }
  // A frame that saved the balance goes on once the balance is on the disk, as a window shows
  // it only then: what a dump or a screenshot sees, a kill or a power cut cannot take back.
  // The simulated clock stands still while the frame is held: the hold is the disk's time,
  // which a window spends showing the frame before (see WindowLoop), not the frame's.
  double Hold() override {
    if (held_ == nullptr || !held_->Holding()) return 0;
    const double start = NowMs();
    held_->WaitWhileHolding();
    return NowMs() - start;
  }
  // Measured, every frame is drawn into the software surface as a window would draw it;
  // otherwise frames are drawn only for screenshots.
  bool Draw(FrameRecord& record) override {
    if (stats_ == nullptr || renderer_ == nullptr) return false;
    const bool drawn = renderer_->Draw(session_.scene(), session_.app().input().pressed());
    record.changed_rects = renderer_->last_frame().changed_rects;
    record.draw_calls = renderer_->last_frame().draw_calls;
    return drawn;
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
    toolkit::Tap(session_.app(), at, [this] { Frame(); });
  }

  void Drag(toolkit::Vec2 from, toolkit::Vec2 to) {
    toolkit::Drag(session_.app(), from, to, kDragSteps, [this] { Frame(); });
  }

  // Checked by the script parser: a shift, or an instant to jump to.
  void MoveClock(const std::string& argument) {
    FrameClock& clock = session_.clock();
    std::optional<std::int64_t> shift = ParseClockShift(argument);
    if (!shift) {
      const auto at = ParseNow(argument, clock.LocalNowTicks() - clock.UtcNowTicks());
      shift = at.value_or(clock.UtcNowTicks()) - clock.UtcNowTicks();
    }
    clock.Shift(*shift);
  }

  Session& session_;
  const Host& host_;
  FrameStats* stats_;      // null: frames are not measured, and drawn only for screenshots
  SyncBehindFiles* held_;  // null: every write is done when it returns
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* soft_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace

Host HeadlessHost() {
  Host host;
  host.url = [](platform::Files& files, platform::Log& log) -> std::unique_ptr<platform::Url> {
    return std::make_unique<RecordingUrlOpener>(files, log);
  };
  // The analysis runs on its thread as in a window, and the runner waits for it between two
  // frames, so that every run of a script sees its results at the same frame and no frame
  // carries its cost.
  auto analysis = std::make_shared<toolkit::ThreadWorker*>(nullptr);
  host.worker = [analysis] {
    auto worker = std::make_unique<toolkit::ThreadWorker>();
    *analysis = worker.get();
    return worker;
  };
  host.between_frames = [analysis] {
    if (*analysis != nullptr) (*analysis)->WaitUntilFinished();
  };
  // The notices are made at once, so that a dump after a pause sees them.
  host.notice_worker = nullptr;
  host.clock = [] { return std::make_unique<SimulatedClock>(); };
  host.window = false;
  return host;
}

int RunHeadless(const Options& options, const Host& host, StderrLog& log, platform::Files& files,
                SyncBehindFiles* held) {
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
  if (!OpenFrameStats(options, stats)) return 1;
  SdlLibraries sdl(/*video=*/false);
  if (!sdl.error().empty()) {
    Fail(sdl.error());
    return 1;
  }
  Session session(options, host, log, files, Metrics(options, options.width, options.height));
  Headless headless(session, options, host, stats.get(), held);
  headless.Prepare();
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
  return FinishFrameStats(stats.get(), 0);
}

}  // namespace shell
