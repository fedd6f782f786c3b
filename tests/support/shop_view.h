// What the player sees of the shop (whether it is on screen, its cash line and its pack rows)
// and the balance its purchases leave in the cash file.
#pragma once

#include <string>
#include <vector>

#include "engine/game.h"
#include "support/world.h"
#include "wallet/cash_file.h"
#include "wallet/cash_store.h"
#include "widgets/number.h"

namespace quintaro::testing {

// The shop view in place with its popup active.
inline bool ShopShown(const Game& g) {
  return g.ShopBuilt() && g.shopView->position == toolkit::Vec2{0, 0} &&
         g.shopView->Child(1)->active;
}

inline std::string ShopCashText(const Game& g) {
  return g.cashNumber_shop != nullptr
             ? Game::TextOf(g.cashNumber_shop->element().FirstTextElement())
             : "";
}

struct PackRowTexts {
  std::string coins, bonus, price;
  friend bool operator==(const PackRowTexts&, const PackRowTexts&) = default;
};

// Packs 1..6 in order, from the rows' own texts.
inline std::vector<PackRowTexts> ShopRows(const Game& g) {
  std::vector<PackRowTexts> rows;
  if (!g.ShopBuilt()) return rows;
  for (int k = 1; k <= Game::IAP_COUNT; ++k) {
    const toolkit::Element* row = g.shopView->Find("PackRow" + std::to_string(k));
    if (row == nullptr) continue;
    rows.push_back({Game::TextOf(row->Find("PackCoins")), Game::TextOf(row->Find("PackBonus")),
                    Game::TextOf(row->Find("PackPrice"))});
  }
  return rows;
}

// The balance in the world's cash file, or -1 when there is none.
inline std::int64_t CashFileCents(World& w) {
  const auto bytes = w.files.ReadAll(wallet::kCashFileName);
  if (!bytes) return -1;
  return wallet::DecodeCashFile(*bytes).value_or(-1);
}

}  // namespace quintaro::testing
