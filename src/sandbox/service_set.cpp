// Choosing and wiring the device services: the sandbox's, the offline ones or a browser's.
#include "sandbox/service_set.h"

#include <set>
#include <string>

#include "sandbox/coin_break.h"
#include "sandbox/offline_services.h"
#include "sandbox/overlay.h"
#include "sandbox/recording_notices.h"
#include "sandbox/sandbox_ads.h"
#include "sandbox/sandbox_store.h"
#include "sandbox/sandbox_video.h"

namespace sandbox {
namespace {

// The placement of the shop's free-coins button: the one the coin break serves.
constexpr const char* kRewardPlacement = "rewardedVideo";

// The offline store, ads and notices around `video`: all a set without the sandbox differs in
// is its video, how that video meets the scene and how it is pumped (after the store, each frame).
ServiceSet AroundOfflineStore(platform::Log& log, std::unique_ptr<platform::Video> video,
                              std::function<void(toolkit::Scene&)> attach,
                              std::function<void(double)> pump_video) {
  ServiceSet set;
  auto store = std::make_unique<OfflineStore>(log);
  OfflineStore* s = store.get();
  set.store = std::move(store);
  set.video = std::move(video);
  set.ads = std::make_unique<OfflineAds>(log);
  set.notices = std::make_unique<OfflineNotices>(log);
  set.attach = std::move(attach);
  set.pump = [s, pump_video = std::move(pump_video)](double seconds) {
    s->Pump();
    pump_video(seconds);
  };
  return set;
}

ServiceSet OfflineSet(platform::Log& log) {
  auto video = std::make_unique<OfflineVideo>(log);
  OfflineVideo* v = video.get();
  return AroundOfflineStore(
      log, std::move(video), [](toolkit::Scene&) {}, [v](double) { v->Pump(); });
}

// A page has no store, ads or way to schedule a notification while it is closed; the
// free-coins button gets the game's own coin break.
ServiceSet WebSet(platform::Log& log) {
  auto video = std::make_unique<CoinBreak>(log, std::set<std::string>{kRewardPlacement});
  CoinBreak* v = video.get();
  ServiceSet set = AroundOfflineStore(
      log, std::move(video), [v](toolkit::Scene& scene) { v->Attach(scene); },
      [v](double seconds) { v->Pump(seconds); });
  log.Info("services: web (no store, ads or notifications; the coin break for free coins)");
  return set;
}

ServiceSet SandboxSet(const platform::AppSettings& settings, platform::Files& files,
                      platform::Log& log, const platform::Clock& clock,
                      platform::ScreenMetrics metrics,
                      std::unique_ptr<platform::NoticePlugin> notices) {
  ServiceSet set;
  auto store = std::make_unique<SandboxStore>(
      files, log, ParseStoreMode(settings.sandbox_store, log), settings.pack_prices);
  auto video = std::make_unique<SandboxVideo>(log, ParseVideoMode(settings.sandbox_video, log));
  auto ads = std::make_unique<SandboxAds>(log, ParseAdsMode(settings.sandbox_ads, log), metrics);
  SandboxStore* s = store.get();
  SandboxVideo* v = video.get();
  SandboxAds* a = ads.get();
  set.store = std::move(store);
  set.video = std::move(video);
  set.ads = std::move(ads);
  set.notices =
      notices ? std::move(notices) : std::make_unique<RecordingNotices>(files, log, clock);
  set.attach = [s, v, a](toolkit::Scene& scene) {
    s->Attach(scene);
    v->Attach(scene);
    a->Attach(scene);
  };
  set.pump = [s, v, a](double seconds) {
    s->Pump(seconds);
    v->Pump(seconds);
    a->Pump(seconds);
  };
  log.Info("services: sandbox store, video, ads and notifications");
  return set;
}

}  // namespace

ServiceSet MakeServiceSet(const platform::AppSettings& settings, platform::Files& files,
                          platform::Log& log, const platform::Clock& clock,
                          platform::ScreenMetrics metrics,
                          std::unique_ptr<platform::NoticePlugin> notices) {
  ServiceSet set;
  switch (settings.services) {
    case platform::ServiceChoice::kSandbox:
      set = SandboxSet(settings, files, log, clock, metrics, std::move(notices));
      break;
    case platform::ServiceChoice::kWeb:
      set = WebSet(log);
      break;
    case platform::ServiceChoice::kOffline:
      set = OfflineSet(log);
      break;
  }
  // Every set's screens go on the overlay, which is the services' own layer over the views.
  set.attach = [attach = std::move(set.attach)](toolkit::Scene& scene) {
    AddOverlay(scene);
    attach(scene);
  };
  return set;
}

}  // namespace sandbox
