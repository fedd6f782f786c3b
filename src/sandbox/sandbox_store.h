// A stand-in purchase store for the desktop: the six coin packs at their default prices, a
// purchase sheet of its own over the game (clearly a test purchase, nothing is charged), and
// answers that come later on the main thread like a real store's. Purchases the game has not
// completed are kept in the data folder and delivered again at the next start; a purchase that
// cannot be kept there is not taken: the player is told on the store's own sheet and the game
// gets a failure. One purchase at a time, as on a phone: another one asked for before the game
// has had the answer to the first fails with "ExistingPurchasePending".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/store.h"
#include "sandbox/held_purchases.h"
#include "sandbox/timeline.h"
#include "toolkit/scene.h"

namespace sandbox {

// Behaviour chosen in the settings ("sandbox_store").
enum class StoreMode {
  kSucceed,    // answers in half a second; BUY completes
  kSlow,       // initialisation after 5 s, purchases after 3 s
  kFailInit,   // initialisation fails
  kFail,       // BUY fails with "PaymentDeclined"
  kRedeliver,  // a completed purchase stays held and comes once more at the next start
};
StoreMode ParseStoreMode(const std::string& text, platform::Log& log);

class SandboxStore final : public platform::Store {
 public:
  static constexpr const char* kHeldFile = kHeldFileName;

  // `prices`: what each product sells at, in registration order (the settings' pack_prices).
  SandboxStore(platform::Files& files, platform::Log& log, StoreMode mode,
               std::vector<std::string> prices);

  // The scene the purchase sheet is drawn in; set before the first purchase.
  void Attach(toolkit::Scene& scene) { scene_ = &scene; }
  void Pump(double seconds) { timeline_.Advance(seconds); }

  void Initialize(platform::StoreListener& listener,
                  const std::vector<std::string>& product_ids) override;
  std::vector<platform::StoreProduct> Products() const override;
  void InitiatePurchase(const std::string& product_id) override;

 private:
  void Answer(bool buy);
  // The store's own notice that a paid purchase could not be kept, over the game.
  void ShowRecordFailure();
  // Ends the purchase under way with a failure, after the store's usual delay.
  void FailLater(const platform::StoreProduct& product, const std::string& reason);
  // `again`: a held purchase delivered anew at start-up, which is then released when completed.
  void Deliver(const HeldPurchase& purchase, bool again);
  double Delay(bool initialisation) const;
  platform::StoreProduct ProductOf(const std::string& product_id) const;

  platform::Files& files_;
  platform::Log& log_;
  StoreMode mode_;
  std::vector<std::string> prices_;
  toolkit::Scene* scene_ = nullptr;
  Timeline timeline_;
  platform::StoreListener* listener_ = nullptr;
  std::vector<platform::StoreProduct> products_;
  bool initialized_ = false;
  // The held file could not be read at the start: it is never written over this run, so no
  // purchase can be kept (and none is taken). Before held_, which sets it as it is loaded.
  bool held_unreadable_ = false;
  std::vector<HeldPurchase> held_;
  // From the opening of the purchase sheet until its answer has reached the game.
  bool purchase_under_way_ = false;
  toolkit::Element* sheet_ = nullptr;
  toolkit::Element* notice_ = nullptr;
  std::string sheet_product_;
};

}  // namespace sandbox
