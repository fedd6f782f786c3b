// The dump's sections about what the screens show: the main hand's hold marks, the table's and
// the lobby's texts, the lobby's scroll, the bonus's labels and the shop as it stands.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "held", "texts" and "lobby_list", and the views' entries of "bonus" (lobby_label,
// shop_label) and of "shop" (built, shown, loading, cash, bonus_sprite, rows), to `out`.
void DumpViews(const Game& game, nlohmann::json& out);

}  // namespace quintaro
