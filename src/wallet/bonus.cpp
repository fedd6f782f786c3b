// Free-coin bonus countdown and the rewarded-video service's start-up.
#include <cstdio>
#include <string>

#include "engine/game.h"

namespace quintaro {

namespace {
constexpr const char* kGreenSprite = "Images/bt_green";
constexpr const char* kGraySprite = "Images/bt_gray";
}  // namespace

std::string BonusCountdownText(std::int64_t remaining_ticks) {
  // Days (only for a day or more), hh:mm:ss, then a seven-digit fraction when not zero; the
  // label shows the first eight characters.
  const std::int64_t total_seconds = remaining_ticks / platform::kTicksPerSecond;
  const std::int64_t fraction = remaining_ticks % platform::kTicksPerSecond;
  const std::int64_t days = total_seconds / 86400;
  char text[64];
  int length = 0;
  if (days > 0) length = std::snprintf(text, sizeof text, "%lld.", static_cast<long long>(days));
  length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                          "%02lld:%02lld:%02lld", static_cast<long long>(total_seconds / 3600 % 24),
                          static_cast<long long>(total_seconds / 60 % 60),
                          static_cast<long long>(total_seconds % 60));
  if (fraction != 0) {
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%07lld",
                  static_cast<long long>(fraction));
  }
  return std::string(text).substr(0, 8);
}

void Game::UpdateTimer() {
  const std::int64_t now = services_.clock.UtcNowTicks();
  ticks = now;
  if (isBonus) return;
  if (bonusTime < now) {
    SetText(bonusText_main, "BONUS");
    if (ShopBuilt()) {
      SetText(bonusText_shop, "BONUS\n" + std::to_string(FREE_BONUS) + " COINS");
      if (bonusButton_shop != nullptr) bonusButton_shop->image->sprite = kGreenSprite;
    }
    isBonus = true;
    isBonusReady = true;
    return;
  }
  const std::string t = BonusCountdownText(bonusTime - now);
  SetText(bonusText_main, "NEXT BONUS " + t);
  if (ShopBuilt()) {
    SetText(bonusText_shop, "NEXT BONUS\n" + t);
    if (bonusButton_shop != nullptr) bonusButton_shop->image->sprite = kGraySprite;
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
