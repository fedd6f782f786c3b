// The dump's sections about the coin services: bonus, shop, ads, video and notifications.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "bonus", "shop", "ads", "video" and "notifications" to `out`.
void DumpServices(const Game& game, nlohmann::json& out);

}  // namespace quintaro
