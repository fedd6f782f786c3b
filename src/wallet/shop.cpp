// The coin shop's model: the packs, their coins and prices, the store's registration, and
// crediting a bought pack exactly once. Its view is screens/shop_view.cpp.
#include "wallet/shop.h"

#include <charconv>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "wallet/iap_manager.h"
#include "wallet/purchase_ledger.h"

namespace quintaro {

std::string ProductId(int pack) {
  return std::string(Game::PREFIX) + std::to_string(pack);
}

std::optional<int> PackNumber(const std::string& product_id) {
  const std::size_t at = product_id.find(Game::PREFIX);
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = product_id.substr(at + std::char_traits<char>::length(Game::PREFIX));
  int k = 0;
  const char* end = rest.data() + rest.size();
  const auto [ptr, ec] = std::from_chars(rest.data(), end, k);
  if (rest.empty() || ec != std::errc() || ptr != end || k < 1 || k > Game::IAP_COUNT) {
    return std::nullopt;
  }
  return k;
}

std::int64_t Game::PackCoins(int pack) const {
  const std::size_t i = static_cast<std::size_t>(pack - 1);
  // Single precision, truncated: every pack's product is exact in a float.
  return static_cast<std::int64_t>(static_cast<float>(COINS[i]) * (BONUS[i] + 1.0f));
}

void Game::LoadPacks() {
  PRICES =
      SplitList(services_.prefs.GetString(keys::kPrices, JoinList(services_.settings.pack_prices)));
  COINS = {12000, 30000, 60000, 120000, 300000, 600000};
  BONUS = {0.0f, 0.5f, 0.75f, 1.5f, 2.5f, 5.0f};
}

void Game::InitializePurchasing() {
  std::vector<std::string> ids;
  for (int k = 1; k <= IAP_COUNT; ++k) ids.push_back(ProductId(k));
  iapManager->InitializePurchasing(ids);
}

void Game::LoadPackPrices() {
  // A stored list cut short (a damaged "Prices") shows the default for the missing packs.
  if (PRICES.size() < static_cast<std::size_t>(IAP_COUNT)) PRICES.resize(IAP_COUNT);
  const std::vector<std::string>& listed = services_.settings.pack_prices;
  for (int k = 1; k <= IAP_COUNT; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    if (PRICES[i].empty() && i < listed.size()) PRICES[i] = listed[i];
    if (const auto product = iapManager->LoadProduct(ProductId(k))) {
      PRICES[i] = product->localized_price;
    }
  }
  services_.prefs.SetString(keys::kPrices, JoinList(PRICES));
}

bool Game::ResultBuyItem(const std::string& product_id, const std::string& transaction_id) {
  if (product_id.find(PREFIX) == std::string::npos) return true;  // not one of ours
  services_.log.Info("IAP success.");
  const std::optional<int> pack = PackNumber(product_id);
  if (!pack) {
    services_.log.Warning("ResultBuyItem: '" + product_id +
                          "' names no pack from 1 to 6 after the prefix; ignored");
    return true;
  }
  services_.log.Info("Item Index:" + std::to_string(*pack));
  if (!transaction_id.empty() && purchaseLedger->IsCredited(transaction_id)) {
    services_.log.Info("ResultBuyItem: transaction " + transaction_id +
                       " was credited before; not credited again");
    return true;
  }

  // Pending first (with the balance the save will write), then the cash, then credited: a
  // process killed anywhere in between is settled at the next start (see PurchaseLedger).
  bool recorded = true;
  const auto added = ChangeCash(PackCoins(*pack), CashChange::kPurchase, [&](std::int64_t saved) {
    recorded = transaction_id.empty() || purchaseLedger->Begin(transaction_id, saved);
    return recorded;
  });
  if (!added) {
    // At the limit or not saved (logged by ChangeCash), or not recorded: the coins are not
    // shown and the store delivers the purchase again.
    if (!recorded) {
      services_.log.Warning("ResultBuyItem: the purchase cannot be recorded; it stays pending");
    }
    return false;
  }
  // The coins are on the disk. A credited mark that cannot be written stays owed: no other
  // balance is saved until it is (the pending entry equals the balance on the disk, so a start
  // settles it as credited), and saving stops being possible for now.
  if (!transaction_id.empty() && !purchaseLedger->Confirm(transaction_id)) {
    services_.log.Warning("ResultBuyItem: the purchase's credited mark cannot be written yet");
    CashUnsaved();
  }
  if (onPurchaseCredited) onPurchaseCredited(*added);
  return true;
}

}  // namespace quintaro
