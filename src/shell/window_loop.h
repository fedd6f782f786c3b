// The windowed run: real frame time, pause on minimise or focus loss, a frame presented only
// when it changed; or, where the host drives the frames (a page's animation frames), one frame
// each time it asks.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"
#include "shell/host.h"
#include "shell/options.h"
#include "shell/stderr_log.h"
#include "toolkit/geometry.h"

namespace shell {

// A rectangle or a point (w = h = 0) in window coordinates: top-left origin, the units of the
// window's size (a page's CSS pixels).
struct WindowRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// The running window as the host's loop driver sees it.
class WindowRun {
 public:
  virtual ~WindowRun() = default;
  // The shell's own loop until the window closes: frames at the target rate, paused while the
  // window is minimised or has lost the focus. Returns the exit code.
  virtual int RunPaced() = 0;
  // One frame paced by the host: the events (except focus and minimise changes: the host pauses
  // and resumes through SetPaused), the frame step, a changed frame presented, then the host's
  // `after_present` (may be null; it runs also when no frame does), recorded as the frame's
  // work after the present. Nothing else runs while paused, nor while the data folder has a
  // save the screen must not show before it lasts (Files::SavePending): the frame that would
  // show it is drawn once it has.
  virtual void Frame(const std::function<void()>& after_present) = 0;
  virtual void SetPaused(bool paused) = 0;
  // The controller's state as one JSON line (as the headless `dump`).
  virtual std::string Dump() = 0;
  // The --frame-stats summary so far as JSON (the summary line's figures: frames, median_ms,
  // p99_ms, max_ms, max_frame, first_frame_ms), or "null" when frames are not measured.
  virtual std::string FrameStatsJson() = 0;
  // The on-screen element's rectangle, if one is on screen under that name.
  virtual std::optional<WindowRect> Locate(const std::string& name) = 0;
  // A virtual point (centre origin, y up) on the window.
  virtual WindowRect ToWindow(toolkit::Vec2 point) const = 0;
  // The window's output keeps its pixels from one present to the next (a page's canvas with a
  // preserved drawing buffer): frames then draw only what changed, straight into it.
  virtual void KeepOutputPixels() = 0;
  // The lobby is the screen, with no table, shop, dialog or service screen over it.
  virtual bool LobbyUncovered() = 0;
};

// The process exit code: 0 done, 1 a start-up failure, 2 no display (reported on stderr).
// `files` holds a frame while a save it would show is still on its way (Files::SavePending).
int RunWindowed(const Options& options, const Host& host, StderrLog& log, platform::Files& files);

}  // namespace shell
