// What a scripted run needs to see of the ads, the video and the notifications, as JSON.
#include "services/services_dump.h"

#include "engine/game.h"
#include "services/ad_controller.h"
#include "services/notifications.h"

namespace quintaro {

namespace {
constexpr const char* kPlacements[] = {"rewardedVideo", "video"};
}  // namespace

void DumpServices(const Game& g, nlohmann::json& out) {
  out["ads"] = {{"active", g.AdsActive()},
                {"banner", g.adController != nullptr && g.adController->banner_requested()},
                {"interstitial_loaded", g.IsInterstitialLoaded()},
                {"interstitial_showing", g.adController != nullptr && g.adController->showing()}};

  nlohmann::json video;
  for (const char* placement : kPlacements) {
    video[placement] = g.services().video.IsReady(placement);
  }
  out["video"] = video;

  nlohmann::json scheduled = nlohmann::json::array();
  if (g.utilities != nullptr) {
    for (const NoticeRequest& r : g.utilities->last_pause()) {
      scheduled.push_back({{"id", r.id}, {"delay", r.delay}, {"message", r.message}});
    }
  }
  out["notifications"] = {{"last_pause", scheduled}, {"withdrawn", g.resumeCancelled}};
}

}  // namespace quintaro
