// The sandbox banner and interstitial.
#include "sandbox/sandbox_ads.h"

#include "platform/services.h"
#include "sandbox/overlay.h"

namespace sandbox {

namespace {
constexpr const char* kNoFill = "No fill";
}

AdsMode ParseAdsMode(const std::string& text, platform::Log& log) {
  if (text == "succeed") return AdsMode::kSucceed;
  if (text == "slow") return AdsMode::kSlow;
  if (text == "fail") return AdsMode::kFail;
  if (text == "never_close") return AdsMode::kNeverClose;
  log.Warning("sandbox ads: unknown behaviour \"" + text + "\"; they succeed");
  return AdsMode::kSucceed;
}

float BannerHeightPixels(const platform::ScreenMetrics& metrics) {
  const float dpi = static_cast<float>(metrics.dpi > 0 ? metrics.dpi : 160);
  const float height_dp = static_cast<float>(metrics.height_px) * 160 / dpi;
  return dpi * (height_dp > 720 ? 90.0f : 50.0f) / 160;
}

void SandboxAds::CreateBanner(const std::string& unit_id, bool adaptive,
                              platform::AdEvents events) {
  log_.Info("sandbox ads: banner " + unit_id + (adaptive ? " (adaptive)" : ""));
  banner_events_ = std::move(events);
}

void SandboxAds::LoadBanner() {
  timeline_.After(mode_ == AdsMode::kSlow ? 5 : 1, [this] {
    if (mode_ == AdsMode::kFail) {
      if (banner_events_.on_failed_to_load) banner_events_.on_failed_to_load(kNoFill);
      return;
    }
    banner_loaded_ = true;
    if (banner_events_.on_loaded) banner_events_.on_loaded();
    if (banner_wanted_) DrawBanner();
  });
}

void SandboxAds::ShowBanner() {
  banner_wanted_ = true;
  if (banner_loaded_) DrawBanner();
}

void SandboxAds::DrawBanner() {
  if (scene_ == nullptr || banner_ != nullptr) return;
  const toolkit::Vec2 size = scene_->virtual_size();
  const float height =
      size.y * BannerHeightPixels(metrics_) / static_cast<float>(metrics_.height_px);
  toolkit::Element& banner =
      toolkit::Panel(OverlayOf(*scene_), {0, (height - size.y) / 2}, {size.x, height},
                     {0.12f, 0.12f, 0.12f, 1}, "SandboxBanner");
  banner_ = &banner;
  toolkit::Text(banner, "TEST AD  \xC2\xB7  sandbox banner", TextLook(height * 0.38f, kWhite),
                {0, 0}, {size.x - 20, height});
  // Taps on the banner go nowhere, as an ad that has not been clicked through.
}

void SandboxAds::CreateInterstitial(const std::string& unit_id, platform::AdEvents events) {
  ++interstitial_generation_;
  interstitial_loaded_ = false;
  interstitial_events_ = std::move(events);
  log_.Debug("sandbox ads: interstitial " + unit_id);
}

void SandboxAds::LoadInterstitial() {
  const int generation = interstitial_generation_;
  timeline_.After(mode_ == AdsMode::kSlow ? 10 : 2, [this, generation] {
    if (generation != interstitial_generation_) return;
    if (mode_ == AdsMode::kFail) {
      if (interstitial_events_.on_failed_to_load) interstitial_events_.on_failed_to_load(kNoFill);
      return;
    }
    interstitial_loaded_ = true;
    if (interstitial_events_.on_loaded) interstitial_events_.on_loaded();
  });
}

void SandboxAds::ShowInterstitial() {
  if (!interstitial_loaded_ || scene_ == nullptr || interstitial_ != nullptr) return;
  interstitial_loaded_ = false;
  const toolkit::Vec2 size = scene_->virtual_size();
  toolkit::Element& screen = Backdrop(*scene_, "SandboxInterstitial", {0.1f, 0.1f, 0.1f, 1});
  interstitial_ = &screen;
  toolkit::Text(screen, "TEST AD", TextLook(72, kTestRed), {0, 120}, {560, 100});
  toolkit::Text(screen, "Sandbox interstitial\nTap the close button to go back", TextLook(30),
                {0, -20}, {560, 140});
  const int generation = interstitial_generation_;
  CloseButton(
      screen, {size.x / 2 - 50, size.y / 2 - 50},
      [this, generation] {
        if (interstitial_ != nullptr) interstitial_->Destroy();
        interstitial_ = nullptr;
        if (mode_ == AdsMode::kNeverClose) {
          log_.Info("sandbox ads: closed without telling the game");
          return;
        }
        timeline_.After(0, [this, generation] {
          if (generation == interstitial_generation_ && interstitial_events_.on_closed) {
            interstitial_events_.on_closed();
          }
        });
      },
      platform::kInterstitialCloseName);
  timeline_.After(0, [this] {
    if (interstitial_events_.on_opening) interstitial_events_.on_opening();
  });
}

void SandboxAds::DestroyInterstitial() {
  ++interstitial_generation_;
  interstitial_loaded_ = false;
  interstitial_events_ = {};
}

}  // namespace sandbox
