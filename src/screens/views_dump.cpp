// The views' part of the dump (see views_dump.h).
#include "screens/views_dump.h"

#include <string>

#include "engine/game.h"
#include "widgets/card.h"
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

nlohmann::json TableTexts(const Game& g) {
  nlohmann::json texts;
  texts["message"] = g.messageBoard != nullptr && g.messageBoard->active
                         ? Shown(g.messageBoard->FirstTextElement())
                         : nullptr;
  texts["deal"] = Shown(g.dealText);
  texts["credit"] = Shown(g.creditText);
  texts["cash"] =
      g.cashNumber != nullptr ? Shown(g.cashNumber->element().FirstTextElement()) : nullptr;
  texts["win"] =
      g.winNumber != nullptr ? Shown(g.winNumber->element().FirstTextElement()) : nullptr;
  texts["bet"] = Shown(g.betText);
  texts["hand"] = Shown(g.handText);
  texts["total"] = Shown(g.totalText);
  texts["denom"] = Shown(g.denomText);
  nlohmann::json counts = nlohmann::json::array();
  for (const toolkit::Element* count : g.countText) counts.push_back(Game::TextOf(count));
  texts["counts"] = counts;
  nlohmann::json pays = nlohmann::json::array();
  for (const toolkit::Element* pay : g.rewardText) pays.push_back(Game::TextOf(pay));
  texts["pays"] = pays;
  nlohmann::json panels = nlohmann::json::array();
  for (toolkit::Element* panel : g.winPanel) {
    panels.push_back(panel->active ? Shown(panel->FirstTextElement()) : nullptr);
  }
  texts["win_panels"] = panels;
  texts["double_offered"] = g.doubleObject != nullptr && g.doubleObject->active;
  return texts;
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
  // The main hand's holds, card 1 to 5 (none away from a table): a tap's or a swipe's hold is
  // seen here the frame it is made.
  nlohmann::json held = nlohmann::json::array();
  for (const Card* card : g.cards0) {
    if (card != nullptr) held.push_back(card->isHeld);
  }
  out["held"] = held;

  nlohmann::json texts = g._game >= 0 ? TableTexts(g) : nlohmann::json();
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
