// The sandbox video: loading, the animated break, and the result at its close.
#include "sandbox/sandbox_video.h"

#include <cmath>

#include "platform/services.h"
#include "sandbox/overlay.h"

namespace sandbox {

VideoMode ParseVideoMode(const std::string& text, platform::Log& log) {
  if (text == "succeed") return VideoMode::kSucceed;
  if (text == "slow") return VideoMode::kSlow;
  if (text == "fail") return VideoMode::kFail;
  log.Warning("sandbox video: unknown behaviour \"" + text + "\"; it succeeds");
  return VideoMode::kSucceed;
}

void SandboxVideo::Initialize(const std::string& game_id, bool test_mode) {
  initialized_ = true;
  log_.Info("sandbox video: game " + game_id + (test_mode ? ", test videos" : ""));
  Load();
}

void SandboxVideo::Load() {
  if (mode_ == VideoMode::kFail) {
    log_.Info("sandbox video: no video to load");
    return;
  }
  timeline_.After(mode_ == VideoMode::kSlow ? 5 : kLoadSeconds, [this] { loaded_ = true; });
}

bool SandboxVideo::IsReady(const std::string&) const {
  return loaded_ && screen_ == nullptr && scene_ != nullptr;
}

void SandboxVideo::Show(const std::string& placement,
                        std::function<void(platform::ShowResult)> on_result) {
  if (!IsReady(placement)) {
    log_.Warning("sandbox video: show of " + placement + " before a video is ready");
    break_.Refuse(std::move(on_result));
    return;
  }
  loaded_ = false;
  break_.Start(std::move(on_result));
  const toolkit::Vec2 size = scene_->virtual_size();
  toolkit::Element& screen = Backdrop(*scene_, "SandboxVideo", {0.05f, 0.05f, 0.15f, 1});
  screen_ = &screen;
  toolkit::Text(screen, "TEST VIDEO", TextLook(56, kTestRed), {0, size.y / 2 - 160}, {560, 80});
  toolkit::Text(screen, "A short break from the sandbox video service", TextLook(26),
                {0, size.y / 2 - 220}, {560, 50});
  ball_ = &toolkit::Image(screen, "Images/coin_6", toolkit::ImageMode::kNative, {0, 0}, {});
  countdown_ = &toolkit::Text(screen, std::to_string(kLengthSeconds), TextLook(90), {0, -260},
                              {400, 120}, "SandboxVideoCountdown");
  CloseButton(
      screen, {size.x / 2 - 50, size.y / 2 - 50}, [this] { Close(); }, platform::kVideoCloseName);
}

void SandboxVideo::Pump(double seconds) {
  timeline_.Advance(seconds);
  if (screen_ == nullptr || !break_.Play(seconds)) return;
  // The coin circles the centre once a second while the countdown runs.
  const double angle = break_.played() * 2 * 3.14159265358979;
  ball_->position = {static_cast<float>(180 * std::cos(angle)),
                     static_cast<float>(180 * std::sin(angle))};
  const int left = break_.seconds_left();
  if (left > 0) {
    countdown_->text->text = std::to_string(left);
  } else {
    ball_->position = {0, 0};
    countdown_->text->text = "REWARD EARNED - CLOSE";
    countdown_->text->size = 40;
  }
}

void SandboxVideo::Close() {
  if (screen_ == nullptr) return;
  screen_->Destroy();
  screen_ = nullptr;
  countdown_ = nullptr;
  ball_ = nullptr;
  Load();
  break_.Close();
}

}  // namespace sandbox
