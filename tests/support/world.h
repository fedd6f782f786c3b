// The headless world: the real scene, frame loop and controller over scripted services, with
// helpers to tap, drag, wait and pause as a player would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/game_boot.h"
#include "support/fakes.h"
#include "toolkit/app.h"
#include "toolkit/scene.h"

namespace quintaro::testing {

struct WorldOptions {
  platform::ScreenMetrics screen{640, 1136, 326};
  bool boot = true;  // run both start-up stages and the first frame
  platform::AppSettings settings;
  // Storage owned by the test, used instead of the World's own `files` and `prefs`, so that a
  // second World can start over what the first left behind.
  platform::Files* files = nullptr;
  platform::Prefs* prefs = nullptr;
  // Device services owned by the test (the sandbox ones, say) instead of the scripted ones.
  platform::Store* store = nullptr;
  platform::Video* video = nullptr;
  platform::AdSdk* ads = nullptr;
  platform::NoticePlugin* notices = nullptr;
  // Their overlay, put on the scene before the Game is made, and their per-frame step, run
  // after each frame's game step: as the app wires them (GameBoot::Options).
  std::function<void(toolkit::Scene&)> attach;
  std::function<void(double)> pump;
};

class World {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Boot();  // Awake, Start and one frame

  // One frame of 1/60 s (the app's frame step, GameBoot::Step); the clock moves with it.
  void Frame();
  void RunFrames(int frames);
  void RunFor(double seconds);

  // Taps the named element that is on screen (see toolkit::FindOnScreen); false if none is.
  bool Tap(std::string_view name);
  // Taps the on-screen button whose label reads `label`; false if none is.
  bool TapLabel(std::string_view label);
  void TapAt(toolkit::Vec2 point);
  void TapElement(const toolkit::Element& element);
  void Drag(toolkit::Vec2 from, toolkit::Vec2 to, int steps = 8);
  void Pause();
  void Resume();

  toolkit::Element* Find(std::string_view name);  // on screen, as Tap finds it

  // Answers the random draws of the next deal so that the main hand gets `codes`.
  void ScriptDeal(const std::vector<std::int32_t>& codes);
  // Answers the draws of the hands, in order, with `codes` for each hand's unheld positions.
  void ScriptDraw(const std::vector<std::vector<std::int32_t>>& codes_per_hand);
  // Answers the next gamble's five cards (dealer first) from the 52-card deck.
  void ScriptDoubleUp(const std::vector<std::int32_t>& codes);

  // Runs frames until `done` holds or `max_seconds` pass; returns the frames run, or -1.
  int RunUntil(const std::function<bool()>& done, double max_seconds = 30);

  Game& game() { return boot_->game(); }
  toolkit::Scene& scene() { return boot_->scene(); }
  toolkit::App& app() { return boot_->app(); }

  ScriptedClock clock;
  ScriptedRandom random;
  MemoryPrefs prefs;
  MemoryFiles files;
  RecordingAudio audio;
  ScriptedStore store;
  ScriptedVideo video;
  ScriptedAds ads;
  ScriptedNotices notices;
  RecordingUrl url;
  RecordingLog log;
  platform::AppSettings settings;
  toolkit::SpriteCatalog sprites;

 private:
  WorldOptions options_;
  std::unique_ptr<platform::Services> services_;
  std::unique_ptr<GameBoot> boot_;  // the scene, the loop and the Game, wired as the app wires them
};

// The shared sprite manifest of the build, loaded once per process.
const toolkit::SpriteCatalog& BuildSprites();

}  // namespace quintaro::testing
