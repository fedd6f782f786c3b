// The dump's sections about the device services: ads, video and notifications.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "ads", "video" and "notifications" to `out`.
void DumpServices(const Game& game, nlohmann::json& out);

}  // namespace quintaro
