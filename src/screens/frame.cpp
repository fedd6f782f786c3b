// Virtual screen, bottom band rule, top band, views shown and hidden by moving.
#include "screens/frame.h"

#include <algorithm>

#include "engine/game.h"

namespace quintaro {

namespace {
constexpr float kReferenceWidth = 640;
constexpr float kReferenceHeight = 1136;
constexpr float kReferenceAspect = kReferenceWidth / kReferenceHeight;
constexpr float kReferenceBanner = 100;  // banner room the reference layout leaves
}  // namespace

VirtualScreen ComputeVirtualScreen(const platform::ScreenMetrics& metrics) {
  VirtualScreen v;
  v.s_width = static_cast<float>(metrics.width_px);
  v.s_height = static_cast<float>(metrics.height_px);
  const float aspect = v.s_width / v.s_height;
  if (aspect > kReferenceAspect) {
    v.w_height = kReferenceHeight;
    v.w_width = aspect * kReferenceHeight;
  } else {
    v.w_width = kReferenceWidth;
    v.w_height = (v.s_height / v.s_width) * kReferenceWidth;
  }
  const int dpi = std::max(1, metrics.dpi);
  const float height_dp = static_cast<float>(metrics.height_px * 160) / static_cast<float>(dpi);
  const float banner_dp = height_dp > 720 ? 90.0f : 50.0f;
  const float banner_px = static_cast<float>(dpi) * banner_dp / 160.0f;
  v.banner_height = v.w_height * banner_px / v.s_height;
  return v;
}

float TouchMinimum(const VirtualScreen& screen, int dpi) {
  constexpr float kTouchCss = 44;
  constexpr float kNarrowestCss = 320, kCommonCss = 390;  // phones held upright
  const float across_dp = screen.s_width * 160 / static_cast<float>(std::max(1, dpi));
  const float units = kTouchCss * screen.w_width / std::max(1.0f, across_dp);
  return std::clamp(units, kTouchCss * kReferenceWidth / kCommonCss,
                    kTouchCss * kReferenceWidth / kNarrowestCss);
}

float BottomBandSpare(float w_height, float banner_height) {
  return (w_height - kReferenceHeight) * 0.5f - (banner_height - kReferenceBanner);
}

float BottomRowY(float w_height, float banner_height) {
  const float e = BottomBandSpare(w_height, banner_height);
  const float lift = std::max(0.0f, e / 3);
  return lift - e - 430;
}

float MoneyLineY(float w_height, float banner_height, bool lobby) {
  const float e = BottomBandSpare(w_height, banner_height);
  const float lift = std::max(0.0f, e / 3);
  return (lift - e) * 0.5f - (lobby ? 340.0f : 360.0f);
}

void Game::MakeViews(toolkit::Element& root) {
  gameView = &root.AddChild("GameView");
  mainView = &root.AddChild("MainView");
  shopView = &root.AddChild("ShopView");
  bannerView = &root.AddChild("BannerView");
}

void Game::ComputeVirtualScreen() {
  const VirtualScreen v = quintaro::ComputeVirtualScreen(services_.screen);
  S_WIDTH = v.s_width;
  S_HEIGHT = v.s_height;
  W_WIDTH = v.w_width;
  W_HEIGHT = v.w_height;
  // No banner on this build (a browser, the offline services): no band kept for it.
  BANNER_HEIGHT = services_.ads.HasBanner() ? v.banner_height : 0;
  // The orthographic camera shows W_HEIGHT units from top to bottom, centred on the origin.
  app_.scene().SetVirtualSize({W_WIDTH, W_HEIGHT});
  app_.scene().SetTouchMinimum(quintaro::TouchMinimum(v, services_.screen.dpi));
}

float Game::BottomRowY() const {
  return quintaro::BottomRowY(W_HEIGHT, BANNER_HEIGHT);
}
float Game::MoneyLineY(bool lobby) const {
  return quintaro::MoneyLineY(W_HEIGHT, BANNER_HEIGHT, lobby);
}

void Game::ShowLobby(bool shown) {
  mainView->position = {shown ? 0 : -W_WIDTH, 0};
}
void Game::ShowShop(bool shown) {
  shopView->position = {shown ? 0 : W_WIDTH, 0};
}

}  // namespace quintaro
