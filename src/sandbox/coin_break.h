// The game's own stand-in for a rewarded video where there is no video service (a browser): a
// short full-screen coin break with a countdown, always ready for the placements it serves.
// Watched to the end of the countdown and closed: finished; closed before: skipped. Other
// placements (the break shown unasked on leaving a table) are never ready.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/video.h"
#include "sandbox/rewarded_break.h"
#include "sandbox/timeline.h"
#include "toolkit/scene.h"

namespace sandbox {

class CoinBreak final : public platform::Video {
 public:
  // As long as a video of the sandbox's service, so that the rules are the same.
  static constexpr int kLengthSeconds = RewardedBreak::kLengthSeconds;
  static constexpr int kCoins = 8;  // coins circling the countdown
  // What the game credits for a break watched to its end (coins, as its free-coins button
  // pays), told on the break's screen before and after the countdown.
  static constexpr int kRewardCoins = 50;

  CoinBreak(platform::Log& log, std::set<std::string> placements)
      : log_(log), placements_(std::move(placements)) {}

  void Attach(toolkit::Scene& scene) { scene_ = &scene; }
  void Pump(double seconds);

  bool IsSupported() const override { return true; }
  bool IsInitialized() const override { return initialized_; }
  void Initialize(const std::string& game_id, bool test_mode) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement,
            std::function<void(platform::ShowResult)> on_result) override;

  bool showing() const { return screen_ != nullptr; }

 private:
  void Close();
  void ShowEarned();

  platform::Log& log_;
  std::set<std::string> placements_;
  toolkit::Scene* scene_ = nullptr;
  Timeline timeline_;
  RewardedBreak break_{timeline_};
  bool initialized_ = false;
  toolkit::Element* screen_ = nullptr;
  toolkit::Element* countdown_ = nullptr;
  toolkit::Element* caption_ = nullptr;
  toolkit::Element* bar_ = nullptr;
  std::array<toolkit::Element*, kCoins> coins_{};
};

}  // namespace sandbox
