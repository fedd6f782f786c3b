// The host-independent wiring of the game (see boot.h).
#include "engine/boot.h"

#include <utility>

#include "screens/frame.h"

namespace quintaro {

GameBoot::GameBoot(platform::Services& services, const toolkit::SpriteCatalog& sprites,
                   Options options)
    : scene_(std::make_unique<toolkit::Scene>(sprites, services.log)),
      app_(std::make_unique<toolkit::App>(*scene_)),
      pump_(std::move(options.pump)) {
  MakeViews(scene_->root());
  if (options.attach) options.attach(*scene_);
  game_ = std::make_unique<Game>(services, *app_);
  // The cash lines of every screen follow the money the rules announce.
  game_->events.cashChanged.Connect([game = game_.get()](MoneyShown where, std::int64_t held_out) {
    game->RefreshCashDisplays(where, held_out);
  });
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
}

void GameBoot::Step(double seconds) {
  app_->Frame(seconds);
  if (pump_) pump_(seconds);
}

}  // namespace quintaro
