// What the program around the shell supplies: each entry point (the desktop's main, the
// browser's main, a headless run: HeadlessHost) fills one Host and hands it to RunApp. The shell
// never asks which platform it runs on; what differs is here, chosen once by the entry point.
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
#include "shell/system_clock.h"
#include "toolkit/scheduler.h"
#include "toolkit/worker.h"

namespace shell {

class WindowRun;

struct Host {
  // Opens web addresses ("RATE NOW"), made once the data folder is open: `files` as the game
  // writes it (a headless run records the address there instead of opening it).
  std::function<std::unique_ptr<platform::Url>(platform::Files& files, platform::Log& log)> url;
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
  // The odds analysis' worker; null: one of the scheduler's. (The headless host gives a thread it
  // waits for between two frames, so that every run of a script sees results at the same frame.)
  std::function<std::unique_ptr<toolkit::Worker>()> worker;
  // The notification plug-in's calls leave the main thread on this worker, in order (a
  // desktop's are about 30 processes a pause); null, or a null answer: they are made at once.
  std::function<std::unique_ptr<toolkit::ThreadWorker>()> notice_worker = [] {
    return std::make_unique<toolkit::ThreadWorker>();
  };
  // The game's clock: the system's, or one that moves only with the frames.
  std::function<std::unique_ptr<FrameClock>()> clock = [] {
    return std::make_unique<SystemClock>();
  };
  // Run between two frames, before the next; null: nothing. (A headless run waits here for the
  // analysis it posted, as a device's thread would have finished it meanwhile.)
  std::function<void()> between_frames;
  // Whether a window names its process in the data folder and comes to the front on SIGUSR1
  // (a desktop notice's click, see desktop_notices.h).
  bool raise_on_signal = false;
  // Whether a resource file (its path under the resource folder) is there to read; null: every
  // one always is. A page streams most of them in behind its first screen: asked for one that
  // is still on its way and `needed` (the game waits for it now), this hurries it, and the
  // screen that needs it holds (its last frame stays) until it is in, while a sound due
  // meanwhile is left out (a looped one starts late).
  std::function<bool(const std::string& path, bool needed)> file_ready;
  // A window (or the page's canvas) on the real time; false: no window, frames of a script on
  // the host's clock, drawn into a surface of their own (script_runner.h).
  bool window = true;
  // Whether a windowed run first looks for a display (a page always has its canvas).
  bool needs_display = true;
  // Drives the window's frames; null: the shell's own paced loop (WindowRun::RunPaced). The
  // browser hands them to its animation frames instead. Returns the exit code.
  std::function<int(WindowRun&)> run_window;
};

}  // namespace shell
