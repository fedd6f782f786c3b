// The rewarded video: the service's start-up, the shop's video button and its result (the
// coins themselves are credited at the alert's OK, dialogs/dialogs.cpp).
#include <string>

#include "engine/game.h"

namespace quintaro {

namespace {
constexpr const char* kRewardPlacement = "rewardedVideo";
}  // namespace

void Game::onRewardAds() {
  playSound(buttonSound, 1, 0);
  if (!services_.video.IsReady(kRewardPlacement)) return;
  services_.log.Info("rewarded video: showing " + std::string(kRewardPlacement));
  services_.video.Show(kRewardPlacement,
                       [this](platform::ShowResult result) { HandleShowResult(result); });
}

void Game::HandleShowResult(platform::ShowResult result) {
  switch (result) {
    case platform::ShowResult::kFinished:
      services_.log.Info("The ad was successfully shown.");
      ShowAlert("COIN REWARDED", "You earned " + std::to_string(AD_REWARD) + " coins!", "OK",
                "GetAdReward", shopView);
      break;
    case platform::ShowResult::kSkipped:
      services_.log.Info("The ad was skipped before reaching the end.");
      break;
    case platform::ShowResult::kFailed:
      services_.log.Error("The ad failed to be shown.");
      break;
  }
}

void Game::InitRewardedVideo() {
  platform::Video& video = services_.video;
  if (androidGameId.empty()) {
    services_.log.Error("rewarded video: cannot initialise, the game identifier is empty");
    return;
  }
  if (!video.IsSupported()) {
    services_.log.Warning("rewarded video: this platform is not supported");
    return;
  }
  if (video.IsInitialized()) {
    services_.log.Info("rewarded video: already initialised");
    return;
  }
  services_.log.Info("rewarded video: game id " + androidGameId + ", test mode " +
                     (enableTestMode ? "enabled" : "disabled"));
  video.Initialize(androidGameId, enableTestMode);
}

}  // namespace quintaro
