// Purchase manager: the store listener's four answers and the look-ups before a purchase.
#include "wallet/iap_manager.h"

namespace quintaro {

void IAPManager::InitializePurchasing(const std::vector<std::string>& product_ids) {
  if (IsInitialized() || registered_) return;
  registered_ = true;
  // Each pack is a consumable whose store identifiers equal its own identifier.
  store_.Initialize(*this, product_ids);
}

void IAPManager::OnInitialized() {
  log_.Info("OnInitialized: PASS");
  _controller = true;
  _extensions = true;
  for (const platform::StoreProduct& product : store_.Products()) {
    log_.Info(product.localized_title + " " + product.localized_price);
  }
}

void IAPManager::OnInitializeFailed(const std::string& reason) {
  log_.Info("OnInitializeFailed InitializationFailureReason:" + reason);
  unavailable_ = true;
  if (events.unavailable) events.unavailable();
}

std::optional<platform::StoreProduct> IAPManager::Find(const std::string& product_id) const {
  for (const platform::StoreProduct& product : store_.Products()) {
    if (product.id == product_id && product.available_to_purchase) return product;
  }
  return std::nullopt;
}

std::optional<platform::StoreProduct> IAPManager::LoadProduct(const std::string& product_id) {
  if (!IsInitialized()) {
    log_.Info("LoadProduct FAIL. Not initialized.");
    return std::nullopt;
  }
  auto product = Find(product_id);
  if (!product) {
    log_.Info(
        "LoadProduct: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase");
  }
  return product;
}

void IAPManager::PurchaseProduct(const std::string& product_id) {
  if (!IsInitialized()) {
    log_.Info("PurchaseProduct FAIL. Not initialized.");
    return;
  }
  const auto product = Find(product_id);
  if (!product) {
    log_.Info(
        "PurchaseProduct: FAIL. Not purchasing product, either is not found or is not available "
        "for purchase");
    return;
  }
  log_.Info("Purchasing product asychronously: '" + product->id + "'");
  store_.InitiatePurchase(product->id);
}

bool IAPManager::ProcessPurchase(const platform::StoreProduct& product,
                                 const std::string& transaction_id) {
  log_.Info("ProcessPurchase: PASS. Product: '" + product.id + "'");
  // Completed only once the coins are safely saved; otherwise the store keeps the purchase and
  // delivers it again.
  return events.credit && events.credit(product.id, transaction_id);
}

void IAPManager::OnPurchaseFailed(const platform::StoreProduct& product,
                                  const std::string& reason) {
  log_.Info("OnPurchaseFailed: FAIL. Product: '" + product.store_specific_id +
            "', PurchaseFailureReason: " + reason);
  // The store shows its own dialog for the other failures; this one it reports without a
  // word, and a tap that seemed to do nothing would be tried again.
  if (reason == kPurchasePending && events.pending) events.pending();
}

}  // namespace quintaro
