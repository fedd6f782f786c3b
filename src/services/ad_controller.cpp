// Advertising entry points. Banner and interstitial ads are not part of this version yet: the
// controller reports itself inactive, so every caller takes its no-ad path.
#include "engine/game.h"

namespace quintaro {

void Game::InitAds() {
  services_.log.Info("ads: not available in this version");
}
bool Game::AdsActive() const {
  return false;
}
bool Game::IsInterstitialLoaded() const {
  return false;
}
void Game::ShowInterstitial(std::function<void()> callback) {
  if (callback) callback();
}

}  // namespace quintaro
