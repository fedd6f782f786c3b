// The session: settings, preferences, sprites, the clock, device services and the game's boot
// wiring, built in the order they depend on each other; and SDL's libraries for a run.
#include "shell/session.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace shell {

namespace {

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void Fail(const std::string& line) {
  std::fprintf(stderr, "quintaro: %s\n", line.c_str());
}

SdlLibraries::SdlLibraries(bool video) {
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
SdlLibraries::~SdlLibraries() {
  if (img_) IMG_Quit();
  if (ttf_) TTF_Quit();
  if (sdl_) SDL_Quit();
}

Session::Session(const Options& options, const Host& host, StderrLog& log, platform::Files& files,
                 platform::ScreenMetrics metrics)
    : log_(log),
      files_(files),
      clock_(host.clock()),
      random_(options.seed),
      // A window opens the device after its first frame (OpenDeviceInBackground).
      audio_(options.resource_dir, log, /*open_device=*/false, host.scheduler.get()) {
  const std::string settings_path = options.settings_file.empty()
                                        ? options.resource_dir + "/settings.json"
                                        : options.settings_file;
  settings_ = platform::LoadSettings(settings_path, log);
  log.SetEnabled(settings_.log_enabled);
  prefs_ = platform::SecurePrefs::Open(files, log, settings_.prefs_key_hex);
  game_files_ = std::make_unique<platform::FilesAfterPrefs>(files, *prefs_);

  log.Info("resources: " + options.resource_dir);
  const std::string manifest = options.resource_dir + "/manifest.json";
  const auto manifest_text = ReadText(manifest);
  if (!manifest_text || !sprites_.LoadManifest(*manifest_text)) {
    log.Warning("no sprites: " + manifest + " is missing or unreadable");
  }

  if (!options.now.empty()) {
    // Checked by the option parser; the local form takes this machine's offset.
    const auto now = ParseNow(options.now, CurrentUtcOffsetTicks()).value_or(clock_->UtcNowTicks());
    clock_->Shift(now - clock_->UtcNowTicks());
  }
  // The host's notification plug-in (real notices on a desktop with a notification service),
  // or the services' own (the sandbox records them in the data folder).
  std::unique_ptr<platform::NoticePlugin> host_notices;
  if (host.notices) host_notices = host.notices(log_, settings_);
  url_ = host.url(*game_files_, log_);
  devices_ = sandbox::MakeServiceSet(settings_, *game_files_, log_, *clock_, metrics,
                                     std::move(host_notices));
  services_ = std::make_unique<platform::Services>(platform::Services{
      *clock_, random_, *prefs_, *game_files_, audio_, *devices_.store, *devices_.video,
      *devices_.ads, *devices_.notices, *url_, log_, settings_, metrics});
  quintaro::GameBoot::Options boot;
  boot.attach = [this](toolkit::Scene& scene) { devices_.attach(scene); };
  boot.pump = [this](double seconds) {
    devices_.pump(seconds);
    audio_.Update(seconds);
  };
  boot.odds_worker =
      host.worker ? host.worker() : host.scheduler->MakeWorker(toolkit::WorkPriority::kAnalysis);
  if (host.notice_worker) {
    if (auto worker = host.notice_worker(); worker != nullptr) {
      notice_worker_ = worker.get();
      boot.notice_worker = std::move(worker);
    }
  }
  boot_ = std::make_unique<quintaro::GameBoot>(*services_, sprites_, std::move(boot));
  boot_->Start();
}

platform::ScreenMetrics Metrics(const Options& options, int width_px, int height_px) {
  return {width_px, height_px, options.dpi ? *options.dpi : DefaultDpi(height_px)};
}

std::string OneLine(const std::string& json_text) {
  const auto json = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) return json.dump();
  std::string flat = json_text;
  for (char& c : flat) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return flat;
}

bool OpenFrameStats(const Options& options, std::unique_ptr<FrameStats>& stats) {
  if (options.frame_stats.empty()) return true;
  stats = std::make_unique<FrameStats>(options.frame_stats);
  if (stats->ok()) return true;
  Fail(stats->error());
  return false;
}

int FinishFrameStats(FrameStats* stats, int code) {
  if (stats == nullptr || stats->Finish()) return code;
  Fail(stats->error());
  return code == 0 ? 1 : code;
}

}  // namespace shell
