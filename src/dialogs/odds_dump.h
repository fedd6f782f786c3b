// The dump's section about the odds screens open on top: the statistics panel, the HISTORY
// list, the hand analyser and the STRATEGY page, each with the texts a player reads there.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "screens" to `out`: one entry per screen, null while it is not open.
void DumpOddsScreens(const Game& game, nlohmann::json& out);

}  // namespace quintaro
