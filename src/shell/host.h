// What the program around the shell supplies: each entry point (the desktop's main, the
// browser's main) fills one Host and hands it to RunApp. The shell never asks which platform it
// runs on; what differs is here, chosen once by the entry point.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/notices.h"
#include "platform/posix_files.h"
#include "platform/settings.h"
#include "platform/url.h"
#include "toolkit/scheduler.h"

namespace shell {

class WindowRun;

struct Host {
  // Opens web addresses ("RATE NOW"). Must outlive the run.
  platform::Url* url = nullptr;
  // The data folder as the game writes it; null: the folder itself. (The browser copies each
  // completed save on to its storage.)
  std::function<std::unique_ptr<platform::Files>(platform::PosixFiles& folder)> files;
  // The notification plug-in of a windowed run; null, or a null answer: the services' own
  // (the sandbox records them in the data folder).
  std::function<std::unique_ptr<platform::NoticePlugin>(platform::Log&,
                                                        const platform::AppSettings&)>
      notices;
  // The one scheduler of work off the frame (the odds analysis in a window, the renderer's
  // decoding, resampling and texts): threads, or, where the program has none, slices of the
  // frames that the host runs (Scheduler::RunAfterFrame). Only it and the hosts ask which.
  std::shared_ptr<toolkit::Scheduler> scheduler = std::make_shared<toolkit::ThreadScheduler>();
  // Whether a window names its process in the data folder and comes to the front on SIGUSR1
  // (a desktop notice's click, see desktop_notices.h).
  bool raise_on_signal = false;
  // Whether a resource file (its path under the resource folder) is there to read; null: every
  // one always is. A page streams most of them in behind its first screen: asked for one that
  // is still on its way and `needed` (the game waits for it now), this hurries it, and the
  // screen that needs it holds (its last frame stays) until it is in, while a sound due
  // meanwhile is left out (a looped one starts late).
  std::function<bool(const std::string& path, bool needed)> file_ready;
  // Whether a windowed run first looks for a display (a page always has its canvas).
  bool needs_display = true;
  // Drives the window's frames; null: the shell's own paced loop (WindowRun::RunPaced). The
  // browser hands them to its animation frames instead. Returns the exit code.
  std::function<int(WindowRun&)> run_window;
};

}  // namespace shell
