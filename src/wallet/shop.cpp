// Shop entry points. The coin shop screen and the purchase manager are not part of this
// version yet: opening it only answers with the click and a log line.
#include "engine/game.h"

namespace quintaro {

void Game::onShop() {
  playSound(buttonSound, 1, 0);
  services_.log.Info("onShop: the coin shop is not available in this version");
}

void Game::InitializePurchasing() {
  services_.log.Info("purchases: the coin shop is not available in this version");
}

}  // namespace quintaro
