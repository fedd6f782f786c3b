// The rules' part of the dump (see rules_dump.h).
#include "engine/rules_dump.h"

#include <string>

#include "engine/game.h"
#include "poker/catalogue.h"

namespace quintaro {

void DumpRules(const Game& g, nlohmann::json& out) {
  out["settings"] = {
      {"speed", g._speed}, {"sound", g.isSound}, {"ambient", g.isAmbient}, {"review", g.isReview}};
  out["odds"] = {{"return", g.isReturn},
                 {"hint", g.isHint},
                 {"check", g.isCheck},
                 {"trainer", g.isTrainer},
                 {"stats", g.isStats}};
  out["state"] = g._state;
  out["state_card"] = g._state_card;
  const int game = g._game;
  out["variant"] = {{"game", game},
                    {"name", engine::IsGame(game) ? std::string(engine::GameName(game)) : ""},
                    {"title", engine::IsGame(game) ? engine::GameTitle(game) : ""}};
  out["playing"] = g.isPlaying;
  out["cards"] = g._cards;
  // The main hand's holds, card 1 to 5 (none away from a table): a tap's or a swipe's hold is
  // seen here the frame it is made.
  nlohmann::json held = nlohmann::json::array();
  if (game >= 0) {
    for (int i = 0; i < 5; ++i) held.push_back(g.round.Held(i));
  }
  out["held"] = held;
  out["results"] = g._result;
  out["win"] = g._win;
  out["double"] = g._double;
}

}  // namespace quintaro
