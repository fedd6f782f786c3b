// The purchase manager: registers the coin packs with the store, looks up their prices, starts
// purchases and hands completed ones on to be credited exactly once. It announces what the shop's
// view must show through its hooks, wired where the views are built.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"

namespace quintaro {

// The store's failure reason for a purchase asked for while another is still under way.
inline constexpr const char* kPurchasePending = "ExistingPurchasePending";

class IAPManager final : public platform::StoreListener {
 public:
  // Each told once per change; unset hooks are skipped (a purchase is then not completed).
  struct Events {
    // A completed purchase to credit: true when the store may complete it (credited and saved,
    // credited before, or not a pack of ours); false keeps it pending for a later delivery.
    std::function<bool(const std::string& product_id, const std::string& transaction_id)> credit;
    std::function<void()> unavailable;  // the store cannot sell on this build
    // A purchase asked for while another is still under way (the store says nothing itself).
    std::function<void()> pending;
  };
  Events events;

  IAPManager(platform::Store& store, platform::Log& log) : store_(store), log_(log) {}

  void InitializePurchasing(const std::vector<std::string>& product_ids);
  bool IsInitialized() const { return _controller && _extensions; }
  // The store answered its initialisation with a failure: nothing can be bought this run.
  bool Unavailable() const { return unavailable_; }
  std::optional<platform::StoreProduct> LoadProduct(const std::string& product_id);
  void PurchaseProduct(const std::string& product_id);

  void OnInitialized() override;
  void OnInitializeFailed(const std::string& reason) override;
  bool ProcessPurchase(const platform::StoreProduct& product,
                       const std::string& transaction_id) override;
  void OnPurchaseFailed(const platform::StoreProduct& product, const std::string& reason) override;

 private:
  std::optional<platform::StoreProduct> Find(const std::string& product_id) const;

  platform::Store& store_;
  platform::Log& log_;
  // The store's answer to the initialisation: both set together by OnInitialized.
  bool _controller = false;
  bool _extensions = false;
  bool registered_ = false;  // the store is asked once per run
  bool unavailable_ = false;
};

}  // namespace quintaro
