// The controller's state as one line of JSON, for scripted runs and tools.
#include <nlohmann/json.hpp>

#include "dialogs/odds_dump.h"
#include "engine/game.h"
#include "poker/catalogue.h"
#include "services/services_dump.h"
#include "widgets/card.h"
#include "widgets/number.h"

namespace quintaro {

namespace {
// A text element's string, or null when it is missing or hidden.
nlohmann::json Shown(const toolkit::Element* element) {
  if (element == nullptr || !element->text || !element->ActiveInHierarchy()) return nullptr;
  return element->text->text;
}
}  // namespace

std::string Game::DumpState() const {
  nlohmann::json out;
  out["wallet"] = {
      {"cash", _cash}, {"denom", _denom}, {"credit", _credit}, {"bet", _bet}, {"hand", _hand}};
  out["settings"] = {
      {"speed", _speed}, {"sound", isSound}, {"ambient", isAmbient}, {"review", isReview}};
  out["odds"] = {{"return", isReturn},
                 {"hint", isHint},
                 {"check", isCheck},
                 {"trainer", isTrainer},
                 {"stats", isStats}};
  out["state"] = _state;
  out["state_card"] = _state_card;
  out["variant"] = {{"game", _game},
                    {"name", engine::IsGame(_game) ? std::string(engine::GameName(_game)) : ""},
                    {"title", engine::IsGame(_game) ? engine::GameTitle(_game) : ""}};
  out["playing"] = isPlaying;
  out["cards"] = _cards;
  // The main hand's holds, card 1 to 5 (none away from a table): a tap's or a swipe's hold is
  // seen here the frame it is made.
  nlohmann::json held = nlohmann::json::array();
  for (const Card* card : cards0) {
    if (card != nullptr) held.push_back(card->isHeld);
  }
  out["held"] = held;
  out["results"] = _result;
  out["win"] = _win;
  out["double"] = _double;

  nlohmann::json texts;
  if (_game >= 0) {
    texts["message"] = messageBoard != nullptr && messageBoard->active
                           ? Shown(messageBoard->FirstTextElement())
                           : nullptr;
    texts["deal"] = Shown(dealText);
    texts["credit"] = Shown(creditText);
    texts["cash"] =
        cashNumber != nullptr ? Shown(cashNumber->element().FirstTextElement()) : nullptr;
    texts["win"] = winNumber != nullptr ? Shown(winNumber->element().FirstTextElement()) : nullptr;
    texts["bet"] = Shown(betText);
    texts["hand"] = Shown(handText);
    texts["total"] = Shown(totalText);
    texts["denom"] = Shown(denomText);
    nlohmann::json counts = nlohmann::json::array();
    for (const toolkit::Element* count : countText) counts.push_back(TextOf(count));
    texts["counts"] = counts;
    nlohmann::json pays = nlohmann::json::array();
    for (const toolkit::Element* pay : rewardText) pays.push_back(TextOf(pay));
    texts["pays"] = pays;
    nlohmann::json panels = nlohmann::json::array();
    for (toolkit::Element* panel : winPanel) {
      panels.push_back(panel->active ? Shown(panel->FirstTextElement()) : nullptr);
    }
    texts["win_panels"] = panels;
    texts["double_offered"] = doubleObject != nullptr && doubleObject->active;
  }
  texts["lobby_cash"] =
      cashNumber_main != nullptr ? Shown(cashNumber_main->element().FirstTextElement()) : nullptr;
  texts["lobby_bonus"] = Shown(bonusText_main);
  out["texts"] = texts;
  // Where the lobby's list of tiles is scrolled to (virtual units): it glides after a drag.
  const toolkit::Element* tiles = mainView != nullptr ? mainView->Find("Content") : nullptr;
  out["lobby_list"] = tiles != nullptr ? nlohmann::json(tiles->position.y) : nullptr;
  DumpServices(*this, out);
  DumpOddsScreens(*this, out);
  return out.dump();
}

}  // namespace quintaro
