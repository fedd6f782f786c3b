// Wall clocks of the desktop build: the real system clock, and a simulated one for a headless
// host whose time only moves when the frame loop advances it.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace shell {

// Offset of local time from UTC at this moment, in ticks (localtime_r's tm_gmtoff).
std::int64_t CurrentUtcOffsetTicks();

// The real time of std::chrono::system_clock in 100 ns ticks since 0001-01-01.
std::int64_t RealUtcNowTicks();

// The game's clock as a host runs it: told each frame's time, and moved by --now and a script's
// clock command without touching the system's.
class FrameClock : public platform::Clock {
 public:
  // A frame of `seconds` has begun (a simulated clock moves only here).
  virtual void AdvanceSeconds(double seconds) = 0;
  virtual void Shift(std::int64_t ticks) = 0;
};

class SystemClock final : public FrameClock {
 public:
  std::int64_t UtcNowTicks() const override;
  // UTC plus the offset in force now, so a change of daylight saving time shows at once.
  std::int64_t LocalNowTicks() const override;
  void AdvanceSeconds(double) override {}  // the system's time moves on its own
  // Moves the game's idea of now (--now) without touching the system's clock.
  void Shift(std::int64_t ticks) override { shift_ += ticks; }

 private:
  std::int64_t shift_ = 0;
};

// Starts at the real UTC now and the local offset of that moment; moves only by Advance.
class SimulatedClock final : public FrameClock {
 public:
  SimulatedClock();
  std::int64_t UtcNowTicks() const override { return utc_ticks_; }
  std::int64_t LocalNowTicks() const override { return utc_ticks_ + offset_ticks_; }

  void AdvanceSeconds(double seconds) override;
  // Jumps the clock (--now, the script's clock command); frames go on from there.
  void Shift(std::int64_t ticks) override {
    start_ticks_ += ticks;
    utc_ticks_ += ticks;
  }

 private:
  std::int64_t start_ticks_;
  std::int64_t utc_ticks_;
  std::int64_t offset_ticks_;
  long double advanced_seconds_ = 0;
};

}  // namespace shell
