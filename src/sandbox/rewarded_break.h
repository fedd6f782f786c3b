// One showing of a rewarded break, the part the sandbox's test video and the browser's coin break
// share: how long it has played against its countdown, its result at the close (finished once the
// countdown has run out, skipped before) and every answer delivered on the next frame, as a video
// service's callback comes, after the tap that closed it has been handled.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/video.h"
#include "sandbox/timeline.h"

namespace sandbox {

class RewardedBreak {
 public:
  static constexpr int kLengthSeconds = 5;  // the countdown of every break

  explicit RewardedBreak(Timeline& timeline) : timeline_(timeline) {}

  // A show that cannot start: answered "failed" on the next frame.
  void Refuse(std::function<void(platform::ShowResult)> on_result) {
    if (!on_result) return;
    timeline_.After(
        0, [on_result = std::move(on_result)] { on_result(platform::ShowResult::kFailed); });
  }

  // A break starts: its countdown from the full length; `on_result` hears of its close.
  void Start(std::function<void(platform::ShowResult)> on_result) {
    played_ = 0;
    on_result_ = std::move(on_result);
  }

  // Counts `seconds` of the break shown; false, counting nothing, once the countdown has ended.
  bool Play(double seconds) {
    if (earned()) return false;
    played_ += seconds;
    return true;
  }

  // Seconds shown so far; shown() stops at the length, for the animation's end.
  double played() const { return played_; }
  double shown() const { return std::min<double>(played_, kLengthSeconds); }
  int seconds_left() const { return static_cast<int>(std::ceil(kLengthSeconds - played_)); }
  bool earned() const { return played_ >= kLengthSeconds; }

  // The break is closed: its result (earned() tells which) goes to Start's callback next frame.
  void Close() {
    const platform::ShowResult result =
        earned() ? platform::ShowResult::kFinished : platform::ShowResult::kSkipped;
    auto on_result = std::move(on_result_);
    on_result_ = nullptr;
    if (on_result) timeline_.After(0, [on_result, result] { on_result(result); });
  }

 private:
  Timeline& timeline_;
  double played_ = 0;  // seconds of the break shown so far
  std::function<void(platform::ShowResult)> on_result_;
};

}  // namespace sandbox
