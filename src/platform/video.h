// Rewarded-video service. The show callback arrives on the main thread.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class ShowResult { kFailed = 0, kSkipped = 1, kFinished = 2 };

class Video {
 public:
  virtual ~Video() = default;
  virtual bool IsSupported() const = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(const std::string& game_id, bool test_mode) = 0;
  virtual bool IsReady(const std::string& placement) const = 0;
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> on_result) = 0;
};

}  // namespace platform
