// System and simulated clocks in 100 ns ticks.
#include "desktop/system_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace desktop {

std::int64_t CurrentUtcOffsetTicks() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * platform::kTicksPerSecond;
}

std::int64_t RealUtcNowTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return platform::kUnixEpochTicks + std::chrono::duration_cast<Ticks>(since_epoch).count();
}

std::int64_t SystemClock::UtcNowTicks() const {
  return RealUtcNowTicks();
}

std::int64_t SystemClock::LocalNowTicks() const {
  return RealUtcNowTicks() + CurrentUtcOffsetTicks();
}

SimulatedClock::SimulatedClock()
    : utc_ticks_(RealUtcNowTicks()), offset_ticks_(CurrentUtcOffsetTicks()) {}

void SimulatedClock::AdvanceSeconds(double seconds) {
  if (!(seconds > 0)) return;
  const double exact = seconds * static_cast<double>(platform::kTicksPerSecond) + fraction_ticks_;
  const double whole = std::floor(exact);
  fraction_ticks_ = exact - whole;
  utc_ticks_ += static_cast<std::int64_t>(whole);
}

}  // namespace desktop
