// The views' part of the dump (see views_dump.h).
#include "screens/views_dump.h"

#include <string>

#include "engine/game.h"
#include "screens/table_view.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

// A text element's string, or null when it is missing or hidden.
nlohmann::json Shown(const toolkit::Element* element) {
  if (element == nullptr || !element->text || !element->ActiveInHierarchy()) return nullptr;
  return element->text->text;
}

// A text element's string, shown or not; null when it is missing.
nlohmann::json TextOrNull(const toolkit::Element* element) {
  if (element == nullptr || !element->text) return nullptr;
  return element->text->text;
}

void DumpShop(const Game& g, nlohmann::json& shop) {
  shop["built"] = g.ShopBuilt();
  if (!g.ShopBuilt()) {
    shop["shown"] = false;
    shop["loading"] = false;
    return;
  }
  const toolkit::Element* popup = g.shopView->Child(1);
  const bool in_place = g.shopView->position == toolkit::Vec2{0, 0};
  shop["shown"] = in_place && popup->active;
  shop["loading"] = in_place && !popup->active;  // closing over the lobby while an ad plays
  shop["cash"] = g.cashNumber_shop != nullptr
                     ? TextOrNull(g.cashNumber_shop->element().FirstTextElement())
                     : nullptr;
  shop["bonus_sprite"] = g.bonusButton_shop != nullptr && g.bonusButton_shop->image
                             ? nlohmann::json(g.bonusButton_shop->image->sprite)
                             : nullptr;
  nlohmann::json rows = nlohmann::json::array();
  for (int k = 1; k <= Game::IAP_COUNT; ++k) {
    const toolkit::Element* row = g.shopView->Find("PackRow" + std::to_string(k));
    if (row == nullptr) continue;
    rows.push_back({{"pack", k},
                    {"coins", TextOrNull(row->Find("PackCoins"))},
                    {"bonus", TextOrNull(row->Find("PackBonus"))},
                    {"price", TextOrNull(row->Find("PackPrice"))}});
  }
  shop["rows"] = rows;
}

}  // namespace

void DumpViews(const Game& g, nlohmann::json& out) {
  nlohmann::json texts;
  if (g.tableView) g.tableView->DumpTexts(texts);  // screens/table_view.cpp
  texts["lobby_cash"] = g.cashNumber_main != nullptr
                            ? Shown(g.cashNumber_main->element().FirstTextElement())
                            : nullptr;
  texts["lobby_bonus"] = Shown(g.bonusText_main);
  out["texts"] = texts;
  // Where the lobby's list of tiles is scrolled to (virtual units): it glides after a drag.
  const toolkit::Element* tiles = g.mainView != nullptr ? g.mainView->Find("Content") : nullptr;
  out["lobby_list"] = tiles != nullptr ? nlohmann::json(tiles->position.y) : nullptr;

  nlohmann::json& bonus = out["bonus"];
  bonus["lobby_label"] = TextOrNull(g.bonusText_main);
  bonus["shop_label"] = g.ShopBuilt() ? TextOrNull(g.bonusText_shop) : nullptr;
  DumpShop(g, out["shop"]);
}

}  // namespace quintaro
