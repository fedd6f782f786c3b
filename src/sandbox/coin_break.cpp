// The coin break: its screen, the countdown with its circling coins, and the result at its close.
#include "sandbox/coin_break.h"

#include <cmath>
#include <string>

#include "sandbox/overlay.h"
#include "toolkit/makers.h"

namespace sandbox {

namespace {
constexpr toolkit::Color kBackdrop{0, 0, 0.45f, 0.96f};  // the table's blue, darker
constexpr toolkit::Color kGold{1, 0.92156863f, 0.015686275f, 1};
constexpr toolkit::Color kBarBack{1, 1, 1, 0.2f};
constexpr toolkit::Vec2 kBarSize{400, 24};
constexpr float kOrbit = 190;  // virtual units from the centre to a circling coin
constexpr double kPi = 3.14159265358979;
}  // namespace

void CoinBreak::Initialize(const std::string&, bool) {
  initialized_ = true;
  log_.Info("coin break: ready for the free-coins button");
}

bool CoinBreak::IsReady(const std::string& placement) const {
  return initialized_ && scene_ != nullptr && screen_ == nullptr && placements_.contains(placement);
}

void CoinBreak::Show(const std::string& placement,
                     std::function<void(platform::ShowResult)> on_result) {
  if (!IsReady(placement)) {
    log_.Warning("coin break: show of " + placement + " refused: not ready for it");
    break_.Refuse(std::move(on_result));
    return;
  }
  break_.Start(std::move(on_result));
  const toolkit::Vec2 size = scene_->virtual_size();
  toolkit::Element& screen = Backdrop(*scene_, "CoinBreak", kBackdrop);
  screen_ = &screen;
  toolkit::Text(screen, "COIN BREAK", TextLook(64, kGold), {0, size.y / 2 - 180}, {560, 90},
                "CoinBreakTitle");
  caption_ =
      &toolkit::Text(screen, std::to_string(kRewardCoins) + " free coins when the countdown ends",
                     TextLook(30), {0, size.y / 2 - 250}, {600, 50}, "CoinBreakCaption");
  for (int i = 0; i < kCoins; ++i) {
    coins_[static_cast<std::size_t>(i)] =
        &toolkit::Image(screen, "Images/coin_" + std::to_string(i % 6 + 1),
                        toolkit::ImageMode::kNative, {0, 0}, {});
  }
  countdown_ = &toolkit::Text(screen, std::to_string(kLengthSeconds), TextLook(120, kGold), {0, 0},
                              {300, 160}, "CoinBreakCountdown");
  toolkit::Panel(screen, {0, -300}, kBarSize, kBarBack);
  bar_ = &toolkit::Panel(screen, {-kBarSize.x / 2, -300}, {0, kBarSize.y}, kGold, "CoinBreakBar");
  CloseButton(
      screen, {size.x / 2 - 50, size.y / 2 - 50}, [this] { Close(); }, "CoinBreakClose");
  Pump(0);
}

void CoinBreak::Pump(double seconds) {
  timeline_.Advance(seconds);
  if (screen_ == nullptr || !break_.Play(seconds)) return;
  const double shown = break_.shown();
  // The coins go round the countdown once every two seconds, evenly spaced.
  for (int i = 0; i < kCoins; ++i) {
    const double angle = shown * kPi + 2 * kPi * i / kCoins;
    coins_[static_cast<std::size_t>(i)]->position = {static_cast<float>(kOrbit * std::cos(angle)),
                                                     static_cast<float>(kOrbit * std::sin(angle))};
  }
  const float filled = kBarSize.x * static_cast<float>(shown / kLengthSeconds);
  bar_->size.x = filled;
  bar_->position.x = (filled - kBarSize.x) / 2;
  const int left = break_.seconds_left();
  if (left > 0) {
    countdown_->text->text = std::to_string(left);
  } else {
    ShowEarned();
  }
}

void CoinBreak::ShowEarned() {
  countdown_->text->text = "";
  caption_->text->text = "Your " + std::to_string(kRewardCoins) + " coins are ready";
  LabelledButton(
      *screen_, "Images/bt_green", {0, -160}, {280, 90}, "COLLECT", [this] { Close(); },
      "CoinBreakCollect");
}

void CoinBreak::Close() {
  if (screen_ == nullptr) return;
  log_.Info(std::string("coin break: closed ") +
            (break_.earned() ? "after its countdown" : "early"));
  screen_->Destroy();
  screen_ = nullptr;
  countdown_ = caption_ = bar_ = nullptr;
  coins_.fill(nullptr);
  break_.Close();
}

}  // namespace sandbox
