// Application pause and resume. Local notifications are not part of this version yet; nothing
// is saved here either way (cash and settings are saved when they change).
#include "engine/game.h"

namespace quintaro {

void Game::OnApplicationPause(bool paused) {
  services_.log.Info(paused ? "OnApplicationPause: paused" : "OnApplicationPause: resumed");
}

}  // namespace quintaro
