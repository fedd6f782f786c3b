// The wallet's part of the dump (see wallet_dump.h).
#include "wallet/wallet_dump.h"

#include "engine/game.h"
#include "wallet/bonus.h"
#include "wallet/iap_manager.h"

namespace quintaro {

// Copies the money state into JSON without changing the game. "wallet" is replaced whole, while
// "bonus" and "shop" are filled key by key, so other entries already there stay.
void DumpWallet(const Game& g, nlohmann::json& out) {
  out["wallet"] = {{"cash", g._cash},
                   {"denom", g._denom},
                   {"credit", g._credit},
                   {"bet", g._bet},
                   {"hand", g._hand}};
  nlohmann::json& bonus = out["bonus"];
  bonus["available"] = g.bonus->isBonus;
  bonus["dialog_pending"] = g.bonus->isBonusReady;
  bonus["time"] = platform::FormatIso8601(g.bonus->bonusTime);
  nlohmann::json& shop = out["shop"];
  shop["prices"] = g.PRICES;
  // The manager is null until InitializePurchasing creates it; an earlier dump gives false.
  shop["store_initialized"] = g.iapManager != nullptr && g.iapManager->IsInitialized();
}

}  // namespace quintaro
