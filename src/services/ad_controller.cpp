// Banner and interstitial over the ad SDK, with a bounded wait for an interstitial's close.
#include "services/ad_controller.h"

#include <memory>
#include <utility>

#include "engine/game.h"

namespace quintaro {

namespace {
constexpr const char* kLeavingVideoPlacement = "video";
}  // namespace

AdController::AdController(platform::AdSdk& sdk, platform::Log& log, toolkit::Sequencer& sequences,
                           std::string banner_unit_id, std::string interstitial_unit_id)
    : sdk_(sdk),
      log_(log),
      sequences_(sequences),
      banner_unit_id_(std::move(banner_unit_id)),
      interstitial_unit_id_(std::move(interstitial_unit_id)) {}

AdController::~AdController() {
  StopWatch();
}

void AdController::InitAds(bool smart) {
  RequestBanner(smart);
  RequestInterstitial();
}

void AdController::RequestBanner(bool smart) {
  platform::AdEvents events;
  events.on_loaded = [this] { HandleAdLoaded(); };
  events.on_failed_to_load = [this](const std::string& m) { HandleAdFailedToLoad(m); };
  events.on_opening = [this] { HandleAdOpened(); };
  events.on_closed = [this] { HandleAdClosed(); };
  events.on_leaving_application = [this] { HandleAdLeftApplication(); };
  sdk_.CreateBanner(banner_unit_id_, smart, std::move(events));
  if (smart) log_.Debug("Show Banner");
  // The SDK's request is always an empty one: no keywords, targeting or extras.
  sdk_.LoadBanner();
  sdk_.ShowBanner();
  banner_requested_ = true;
}

void AdController::RequestInterstitial() {
  platform::AdEvents events;
  events.on_loaded = [this] { HandleInterstitialLoaded(); };
  events.on_failed_to_load = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
  events.on_opening = [this] { HandleInterstitialOpened(); };
  events.on_closed = [this] { HandleInterstitialClosed(); };
  events.on_leaving_application = [this] { HandleInterstitialLeftApplication(); };
  sdk_.CreateInterstitial(interstitial_unit_id_, std::move(events));
  sdk_.LoadInterstitial();
}

bool AdController::IsInterstitialLoaded() const {
  return sdk_.IsInterstitialLoaded();
}

void AdController::ShowInterstitial(std::function<void()> callback) {
  _callback_interstitial = nullptr;
  StopWatch();
  if (IsInterstitialLoaded()) {
    _callback_interstitial = std::move(callback);
    watch_ = sequences_.Start(CloseWatch());
    sdk_.ShowInterstitial();
    return;
  }
  if (callback) callback();
  sdk_.DestroyInterstitial();
  RequestInterstitial();
  log_.Debug("Interstitial is not ready yet.");
}

toolkit::Sequence AdController::CloseWatch() {
  co_await toolkit::Wait(kCloseWaitSeconds);
  watch_ = 0;
  if (!_callback_interstitial) co_return;
  log_.Warning("Interstitial close not reported within " +
               std::to_string(static_cast<int>(kCloseWaitSeconds)) + " s; continuing");
  auto callback = std::exchange(_callback_interstitial, nullptr);
  // The lost interstitial is replaced so that the next return can show one again.
  sdk_.DestroyInterstitial();
  RequestInterstitial();
  callback();
}

void AdController::StopWatch() {
  if (watch_ != 0) sequences_.Cancel(watch_);
  watch_ = 0;
}

void AdController::HandleAdLoaded() {
  log_.Debug("HandleAdLoaded event received.");
}
void AdController::HandleAdFailedToLoad(const std::string& message) {
  log_.Debug("HandleFailedToReceiveAd event received with message: " + message);
}
void AdController::HandleAdOpened() {
  log_.Debug("HandleAdOpened event received");
}
void AdController::HandleAdClosed() {
  log_.Debug("HandleAdClosed event received");
}
void AdController::HandleAdLeftApplication() {
  log_.Debug("HandleAdLeftApplication event received");
}
void AdController::HandleInterstitialLoaded() {
  log_.Debug("HandleInterstitialLoaded event received.");
}
void AdController::HandleInterstitialFailedToLoad(const std::string& message) {
  log_.Debug("HandleInterstitialFailedToLoad event received with message: " + message);
  sdk_.DestroyInterstitial();
}
void AdController::HandleInterstitialOpened() {
  log_.Debug("HandleInterstitialOpened event received");
}
void AdController::HandleInterstitialClosed() {
  log_.Debug("HandleInterstitialClosed event received");
  StopWatch();
  auto callback = std::exchange(_callback_interstitial, nullptr);
  if (callback) callback();
  sdk_.DestroyInterstitial();
  RequestInterstitial();
}
void AdController::HandleInterstitialLeftApplication() {
  log_.Debug("HandleInterstitialLeftApplication event received");
}

// ---- The controller's side ----

void Game::InitAds() {
  adController->InitAds(true);
}

bool Game::AdsActive() const {
  return adController != nullptr;
}

bool Game::IsInterstitialLoaded() const {
  return adController != nullptr && adController->IsInterstitialLoaded();
}

void Game::ShowLeavingAd(std::function<void()> closed) {
  // `closed` runs once, whichever way the service answers (a service that answers twice is
  // heard once).
  auto once = [closed = std::move(closed), ran = std::make_shared<bool>(false)] {
    if (*ran) return;
    *ran = true;
    if (closed) closed();
  };
  if (AdsActive() && IsInterstitialLoaded()) {
    ShowInterstitial(once);
  } else if (services_.video.IsReady(kLeavingVideoPlacement)) {
    services_.log.Info("Advertisement.IsReady");
    services_.video.Show(kLeavingVideoPlacement, [once](platform::ShowResult) { once(); });
  } else {
    once();
  }
}

void Game::ShowInterstitial(std::function<void()> callback) {
  if (adController == nullptr) {
    if (callback) callback();
    return;
  }
  adController->ShowInterstitial(std::move(callback));
}

}  // namespace quintaro
