// The native notification plug-in's two operations.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Each call returns false when the request did not reach the device's scheduler.
class NoticePlugin {
 public:
  virtual ~NoticePlugin() = default;
  virtual bool SetNotification(std::int32_t id, std::int64_t delay_ms, const std::string& title,
                               const std::string& message, const std::string& small_icon,
                               const std::string& large_icon, const std::string& activity) = 0;
  virtual bool CancelNotification(std::int32_t id) = 0;
};

}  // namespace platform
