// The controller's state as one line of JSON, for scripted runs and tools.
#include <nlohmann/json.hpp>

#include "dialogs/odds_dump.h"
#include "engine/game.h"
#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "services/services_dump.h"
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
  if (_game >= 0) {
    for (int i = 0; i < 5; ++i) held.push_back(round.Held(i));
  }
  out["held"] = held;
  out["results"] = _result;
  out["win"] = _win;
  out["double"] = _double;

  nlohmann::json texts;
  if (tableView) tableView->DumpTexts(texts);  // screens/table_view.cpp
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
