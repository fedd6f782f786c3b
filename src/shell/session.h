// The pieces of a run that the script runner and the window loop share: SDL's libraries, the
// session (the composition of settings, services and the game, in the order they depend on each
// other), the screen metrics, the frame statistics file and the one-line state dump.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/game_boot.h"
#include "platform/files.h"
#include "platform/secure_prefs.h"
#include "sandbox/overlay.h"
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
  // Settings, preferences, sprites, the host's clock, the device services and the game on its
  // boot wiring, started. `host` must outlive the session.
  Session(const Options& options, const Host& host, StderrLog& log, platform::Files& files,
          platform::ScreenMetrics metrics);

  ~Session() {
    boot_.reset();  // its sequences and audio sources refer to the loop and the audio system
  }

  // One frame that lasted `seconds` (the host's clock told first). The preferences it stores
  // are written once, at its end (SecurePrefs::Batch).
  void Step(double seconds) {
    clock_->AdvanceSeconds(seconds);
    const platform::SecurePrefs::Batch batch(*prefs_);
    boot_->Step(seconds);
  }

  toolkit::Scene& scene() { return boot_->scene(); }
  // Blocks until the notification plug-in has made every call posted (the exit after a
  // window's last pause).
  void FinishNoticeWork() {
    if (notice_worker_ != nullptr) notice_worker_->WaitUntilFinished();
  }
  toolkit::App& app() { return boot_->app(); }
  quintaro::Game& game() { return boot_->game(); }
  quintaro::GameBoot& boot() { return *boot_; }
  // The game's clock, as the host chose it: a frame moves it by Step, a script's clock command
  // by Shift.
  FrameClock& clock() { return *clock_; }
  SdlAudio& audio() { return audio_; }
  // The lobby is the screen: nothing of the game's nor of the services' over it.
  bool LobbyUncovered() { return boot_->LobbyUncovered() && !sandbox::OverlayShowing(scene()); }

 private:
  StderrLog& log_;
  platform::Files& files_;
  platform::AppSettings settings_;
  std::unique_ptr<platform::SecurePrefs> prefs_;
  // The folder as the services and the game write it: the preferences a frame holds back go
  // first.
  std::unique_ptr<platform::FilesAfterPrefs> game_files_;
  toolkit::SpriteCatalog sprites_;
  std::unique_ptr<FrameClock> clock_;
  SeededRandom random_;
  SdlAudio audio_;
  sandbox::ServiceSet devices_;         // store, video, ads and notices, as the settings choose
  std::unique_ptr<platform::Url> url_;  // the host's
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<quintaro::GameBoot> boot_;        // the scene, the loop and the Game
  toolkit::ThreadWorker* notice_worker_ = nullptr;  // the host's, if any; owned by the Game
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
