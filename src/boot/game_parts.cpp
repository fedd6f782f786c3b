// The Game made with its parts: the bonus timer, the purchase ledger and the store's manager
// (wallet), the ads and the notifications (services); then their events wired to the views.
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "services/ad_controller.h"
#include "services/notifications.h"
#include "wallet/bonus.h"
#include "wallet/iap_manager.h"
#include "wallet/purchase_ledger.h"

namespace quintaro {

Game::Game(platform::Services& services, toolkit::App& app)
    : bonus(std::make_unique<wallet::BonusTimer>()),
      iapManager(std::make_unique<IAPManager>(services.store, services.log)),
      purchaseLedger(std::make_unique<wallet::PurchaseLedger>(services.files, services.log)),
      adController(std::make_unique<AdController>(services.ads, services.log, app.sequences(),
                                                  services.settings.banner_unit_id,
                                                  services.settings.interstitial_unit_id)),
      utilities(std::make_unique<Utilities>(services.notices, services.log)),
      services_(services),
      app_(app) {
  // Assigned with the scene: the service settings supplied with the application.
  androidGameId = services.settings.android_game_id;
  enableTestMode = services.settings.enable_test_mode;
  REVIEW_URL_ANDROID = services.settings.review_url;
}

Game::~Game() {
  // Sequences refer to this controller; end them before the fields go.
  app_.sequences().CancelAll();
}

void Game::WireViews() {
  Game& game = *this;
  // The cash lines of every screen follow the money the rules announce.
  game.events.cashChanged.Connect([&game](MoneyShown where, std::int64_t held_out) {
    game.RefreshCashDisplays(where, held_out);
  });
  wallet::BonusTimer::Events& bonus = game.bonus->events;
  bonus.ready = [&game] { game.ShowBonusReady(); };
  bonus.countdown = [&game](const std::string& left) { game.ShowBonusCountdown(left); };
  game.onBonusCredited = [&game](std::int64_t coins) { game.ShowCoinsArrived(coins); };

  IAPManager::Events& store = game.iapManager->events;
  store.credit = [&game](const std::string& product_id, const std::string& transaction_id) {
    return game.ResultBuyItem(product_id, transaction_id);
  };
  store.unavailable = [&game] { game.MarkPacksUnavailable(); };
  store.pending = [&game] { game.ShowPurchasePending(); };
  game.onPurchaseCredited = [&game](std::int64_t coins) { game.ShowCoinsArrived(coins); };

  game.onCashUnsaved = [&game] { game.ShowCashUnsaved(); };
}

}  // namespace quintaro
