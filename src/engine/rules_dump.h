// The dump's sections about the rules: the settings, the odds switches, the round's state, the
// variant on the table, the cards, the results and the win.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "settings", "odds", "state", "state_card", "variant", "playing", "cards", "results",
// "win" and "double" to `out`.
void DumpRules(const Game& game, nlohmann::json& out);

}  // namespace quintaro
