// The two start-up stages over every part of the Game, in the order they depend on one another:
// the screen and the services first, then the stored state of each part, the lobby, and the
// services that start from it.
#include "engine/game.h"
#include "engine/prefs_keys.h"

namespace quintaro {

void Game::Awake() {
  ComputeVirtualScreen();
  InitAds();
  services_.log.Info("BANNER_HEIGHT:" + std::to_string(BANNER_HEIGHT));
  AwakeRules();
  AwakeSound();
}

void Game::Start() {
  const std::int64_t now = services_.clock.UtcNowTicks();

  LoadSoundSettings();
  isNoAD = false;

  LoadBonus(now);
  LoadWallet();
  LoadStakes();
  StartRules();
  LoadPacks();

  InitializePurchasing();
  initMainView();
  // The lobby's label and the bonus's state agree from the first frame: a bonus already due is
  // collectable at once, not from the clock's next whole second, when Update refreshes it.
  UpdateTimer();

  StartSound();
  InitRewardedVideo();
  LoadOdds();
}

}  // namespace quintaro
