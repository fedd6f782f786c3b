// In-app purchase service. Every callback arrives on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct StoreProduct {
  std::string id;
  std::string store_specific_id;
  bool available_to_purchase = false;
  std::string localized_price;
  std::string localized_title;
};

// What the game's purchase manager implements.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(const std::string& reason) = 0;
  // `transaction_id` names this purchase for good: a purchase delivered again (after a restart,
  // when it was never completed) carries the same id. Returns true when the purchase is complete
  // (a consumable is consumed and not delivered again); false keeps it pending, and the store
  // delivers it again at its next initialisation.
  virtual bool ProcessPurchase(const StoreProduct& product, const std::string& transaction_id) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, const std::string& reason) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // Registers consumable products (the store ids equal the product ids) and starts the
  // asynchronous initialisation; the listener answers later.
  virtual void Initialize(StoreListener& listener, const std::vector<std::string>& product_ids) = 0;
  virtual std::vector<StoreProduct> Products() const = 0;
  virtual void InitiatePurchase(const std::string& product_id) = 0;
};

}  // namespace platform
