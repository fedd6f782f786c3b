// The pieces of a run that the script runner and the window loop share: SDL's libraries, the
// session (the composition of settings, services and the game, in the order they depend on each
// other), the screen metrics, the frame statistics file and the one-line state dump.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "boot/game_boot.h"
#include "platform/files.h"
#include "platform/secure_prefs.h"
#include "sandbox/service_set.h"
#include "shell/clock_control.h"
#include "shell/frame_stats.h"
#include "shell/host.h"
#include "shell/options.h"
#include "shell/sdl_audio.h"
#include "shell/seeded_random.h"
#include "shell/stderr_log.h"
#include "shell/system_clock.h"
#include "toolkit/worker.h"

namespace shell {

// One line on stderr, after the program's name.
void Fail(const std::string& line);

// SDL and its libraries for the session's lifetime; the video subsystem only with a window.
class SdlLibraries {
 public:
  explicit SdlLibraries(bool video);
  ~SdlLibraries();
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
  // Settings, preferences, sprites, the clocks (simulated when headless), the device services
  // and the game on its boot wiring, started. `host` must outlive the session.
  Session(const Options& options, const Host& host, StderrLog& log, platform::Files& files,
          platform::ScreenMetrics metrics);

  ~Session() {
    boot_.reset();  // its sequences and audio sources refer to the loop and the audio system
  }

  // One frame that lasted `seconds` (headless: on the simulated clock, which moves first).
  // The preferences it stores are written once, at its end (SecurePrefs::Batch).
  void Step(double seconds) {
    if (options_.headless) simulated_clock_.AdvanceSeconds(seconds);
    const platform::SecurePrefs::Batch batch(*prefs_);
    boot_->Step(seconds);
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
  // Blocks until the notification plug-in has made every call posted (the exit after a
  // window's last pause).
  void FinishNoticeWork() {
    if (notice_worker_ != nullptr) notice_worker_->WaitUntilFinished();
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
  // The folder as the services and the game write it: the preferences a frame holds back go
  // first.
  std::unique_ptr<platform::FilesAfterPrefs> game_files_;
  toolkit::SpriteCatalog sprites_;
  SystemClock system_clock_;
  SimulatedClock simulated_clock_;
  SeededRandom random_;
  SdlAudio audio_;
  sandbox::ServiceSet devices_;  // store, video, ads and notices, as the settings choose
  // Headless only: the store page recorded instead of opened (a window uses the host's opener).
  std::unique_ptr<platform::Url> recorded_url_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<quintaro::GameBoot> boot_;          // the scene, the loop and the Game
  toolkit::ThreadWorker* headless_worker_ = nullptr;  // headless only; owned by the Game
  toolkit::ThreadWorker* notice_worker_ = nullptr;    // a window's; owned by the Game
};

// The device's metrics for an output of this many pixels (--dpi, or a default for its height).
platform::ScreenMetrics Metrics(const Options& options, int width_px, int height_px);

// The controller's state as one line, whatever layout DumpState chose.
std::string OneLine(const std::string& json_text);

// The --frame-stats file when one is asked for (null otherwise); false, reported, when it
// cannot be written.
bool OpenFrameStats(const Options& options, std::unique_ptr<FrameStats>& stats);
// The exit code of a run that ends with `code`: a --frame-stats file that could not be written
// whole turns a success into 1 (reported).
int FinishFrameStats(FrameStats* stats, int code);

}  // namespace shell
