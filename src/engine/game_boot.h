// The wiring every host runs the game with, written once for the shell's session (window, page
// and headless runs) and the test world: the scene and its frame loop, the four views, the Game
// on that loop with its per-frame and pause hooks, its two start-up stages, and the one frame
// step they all run. The host brings the services. It is all the shell sees of the game: the
// Game it makes is put together in the composition root, boot/ (its parts and their wiring), the
// one place that sees the rules, the wallet, the views and the services together, so none of
// them needs to know the layers above it.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/game.h"
#include "platform/services.h"
#include "toolkit/app.h"
#include "toolkit/scene.h"
#include "toolkit/worker.h"

namespace quintaro {

class GameBoot {
 public:
  struct Options {
    // Runs once the views exist, before the Game is made: the sandbox services put their
    // overlay on the scene here.
    std::function<void(toolkit::Scene&)> attach;
    // The odds analysis runs on this worker instead of the Game's own (a headless run waits for
    // it between frames).
    std::unique_ptr<toolkit::Worker> odds_worker;
    // The notification plug-in's calls run on this worker, in order; none: at once.
    std::unique_ptr<toolkit::Worker> notice_worker;
    // The device services' per-frame step (the sandbox's answers and timers, the audio's delayed
    // starts), in seconds of frame time; run after the game's frame.
    std::function<void(double)> pump;
  };

  // `sprites` and `services` must outlive this object.
  GameBoot(platform::Services& services, const toolkit::SpriteCatalog& sprites, Options options);
  ~GameBoot();  // the Game first: its sequences and audio sources refer to the loop
  GameBoot(const GameBoot&) = delete;
  GameBoot& operator=(const GameBoot&) = delete;

  // The two start-up stages, before the first frame; then, as a start is the player coming
  // back, the resume (the notices of the last pause or exit withdrawn).
  void Start();

  // One frame that lasted `seconds`: the loop's frame (input, fixed steps, the game's update,
  // sequences, deferred destruction), then the services' pump. Drawing is the host's, after.
  // Every host runs its frames through here, so the app and the tests cannot drift.
  void Step(double seconds);

  // The lobby is the screen, with no table, shop, dialog or cover of the game's over it (the
  // device services' own screens are theirs to tell).
  bool LobbyUncovered() const;

  // The game's files in the data folder that a host may write off the frame (each round's
  // balance and statistics), and of them those a frame showing them waits for on the disk.
  static std::set<std::string> FilesSavedEachRound();
  static std::set<std::string> FilesShownOnceStored();
  // The files of the money a purchase writes (the balance and the purchase ledger with its
  // copy): a host that stores files later than it writes them holds the frame showing them.
  static std::set<std::string> MoneyFiles();

  toolkit::Scene& scene() { return *scene_; }
  toolkit::App& app() { return *app_; }
  Game& game() { return *game_; }

 private:
  std::unique_ptr<toolkit::Scene> scene_;
  std::unique_ptr<toolkit::App> app_;
  std::unique_ptr<Game> game_;
  std::function<void(double)> pump_;
};

}  // namespace quintaro
