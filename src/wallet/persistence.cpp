// PLACEHOLDER being replaced by its owner: LoadCash and SaveCash.
#include "engine/game.h"

namespace quintaro {
void Game::LoadCash() { _cash = CASH; }
void Game::SaveCash(bool) {}
}  // namespace quintaro
