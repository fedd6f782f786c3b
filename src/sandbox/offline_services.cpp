// The unavailable services: deferred failures for the store and video, silence for the rest.
#include "sandbox/offline_services.h"

#include <utility>

namespace sandbox {

void OfflineStore::Initialize(platform::StoreListener& listener,
                              const std::vector<std::string>& product_ids) {
  listener_ = &listener;
  log_.Info("store: " + std::to_string(product_ids.size()) +
            " products registered; no store on this build");
  pending_.emplace_back([](platform::StoreListener& l) { l.OnInitializeFailed(kReason); });
}

void OfflineStore::InitiatePurchase(const std::string& product_id) {
  if (listener_ == nullptr) {
    log_.Warning("store: purchase of " + product_id + " before initialisation");
    return;
  }
  platform::StoreProduct product;
  product.id = product_id;
  product.store_specific_id = product_id;
  pending_.emplace_back(
      [product](platform::StoreListener& l) { l.OnPurchaseFailed(product, kReason); });
}

void OfflineStore::Pump() {
  if (listener_ == nullptr || pending_.empty()) return;
  // A callback may ask again; its answer waits for the next pump.
  std::vector<std::function<void(platform::StoreListener&)>> due;
  due.swap(pending_);
  for (auto& answer : due) answer(*listener_);
}

void OfflineVideo::Initialize(const std::string&, bool) {
  log_.Info("video: rewarded video is not available on this build");
}

void OfflineVideo::Show(const std::string& placement,
                        std::function<void(platform::ShowResult)> on_result) {
  log_.Warning("video: show of " + placement + " refused: not available");
  if (on_result) pending_.push_back(std::move(on_result));
}

void OfflineVideo::Pump() {
  std::vector<std::function<void(platform::ShowResult)>> due;
  due.swap(pending_);
  for (auto& answer : due) answer(platform::ShowResult::kFailed);
}

void OfflineAds::Initialize() {
  log_.Info("ads: no advertising on this build");
}

void OfflineAds::CreateBanner(const std::string&, bool, platform::AdEvents events) {
  banner_events_ = std::move(events);
}

void OfflineAds::CreateInterstitial(const std::string&, platform::AdEvents events) {
  interstitial_events_ = std::move(events);
}

bool OfflineNotices::SetNotification(std::int32_t id, std::int64_t delay_ms, const std::string&,
                                     const std::string&, const std::string&, const std::string&,
                                     const std::string&) {
  log_.Info("notice " + std::to_string(id) + " in " + std::to_string(delay_ms / 1000) +
            " s: not delivered on this build");
  return true;
}

// Withdrawals come in dozens at every resume and there is nothing to withdraw: not logged.
bool OfflineNotices::CancelNotification(std::int32_t) {
  return true;
}

}  // namespace sandbox
