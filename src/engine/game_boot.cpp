// The host-independent wiring of the game (see game_boot.h).
#include "engine/game_boot.h"

#include <utility>

namespace quintaro {

GameBoot::GameBoot(platform::Services& services, const toolkit::SpriteCatalog& sprites,
                   Options options)
    : scene_(std::make_unique<toolkit::Scene>(sprites, services.log)),
      app_(std::make_unique<toolkit::App>(*scene_)),
      pump_(std::move(options.pump)) {
  game_ = std::make_unique<Game>(services, *app_);
  game_->MakeViews(scene_->root());
  if (options.attach) options.attach(*scene_);  // above the views
  game_->WireViews();
  if (options.odds_worker) game_->SetOddsWorker(std::move(options.odds_worker));
  if (options.notice_worker) game_->SetNoticeWorker(std::move(options.notice_worker));
  app_->on_update = [this] { game_->Update(); };
  app_->on_press = [this] { game_->OnAnyPress(); };
  app_->on_key = [this](toolkit::Key key) { game_->onKey(key); };
  // The device's sound stops with the application, then the game schedules its notices.
  app_->on_pause = [this, &services](bool paused) {
    services.audio.SetPaused(paused);
    game_->OnApplicationPause(paused);
  };
}

GameBoot::~GameBoot() {
  game_.reset();
  app_.reset();
  scene_.reset();
}

void GameBoot::Start() {
  game_->Awake();
  game_->Start();
  if (app_->on_pause) app_->on_pause(false);
}

bool GameBoot::LobbyUncovered() const {
  const Game& game = *game_;
  if (game.isPlaying || (game.ShopBuilt() && game.shopView->position.x == 0)) return false;
  int live = 0;  // the lobby itself, then any dialog or "Loading..." cover over it
  for (const auto& child : game.mainView->children()) live += child->destroyed() ? 0 : 1;
  return live <= 1;
}

std::set<std::string> GameBoot::FilesSavedEachRound() {
  return Game::FilesSavedEachRound();
}

std::set<std::string> GameBoot::FilesShownOnceStored() {
  return Game::FilesShownOnceStored();
}

std::set<std::string> GameBoot::MoneyFiles() {
  return Game::MoneyFiles();
}

void GameBoot::Step(double seconds) {
  app_->Frame(seconds);
  if (pump_) pump_(seconds);
}

}  // namespace quintaro
