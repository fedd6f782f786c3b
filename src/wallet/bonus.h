// The free-coin bonus's state and rules, apart from every screen: when the next bonus is due,
// whether it is collectable, the one dialog a due bonus earns, and the countdown's text. The
// views learn of each change through its hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quintaro {

// The first eight characters of the remaining time written as days and a point (a day or
// more), hh:mm:ss, then a point and seven digits of the second's fraction when it is not zero:
// 03:59:59 under a day, 1.09:59: for a day and ten hours less some seconds.
std::string BonusCountdownText(std::int64_t remaining_ticks);

}  // namespace quintaro

namespace wallet {

class BonusTimer {
 public:
  static constexpr std::int64_t kIntervalHours = 4;  // from one collection to the next bonus

  // Told once per change, on the main thread; unset hooks are skipped.
  struct Events {
    std::function<void()> ready;  // the bonus became collectable
    // The time left changed while counting down, as BonusCountdownText writes it.
    std::function<void(const std::string&)> countdown;
    std::function<void()> collected;  // collected: the next one is kIntervalHours away
  };
  Events events;

  std::int64_t bonusTime = 0;  // UTC ticks when the next bonus is available
  std::int64_t ticks = 0;      // UTC ticks of the last refresh
  bool isBonus = false;        // collectable now
  bool isBonusReady = false;   // collectable, and its dialog not shown yet

  // The state at `now`: collectable once `now` has passed bonusTime (told once, `ready`), else
  // the countdown told afresh. Once collectable nothing more is told until it is collected.
  void Refresh(std::int64_t now);
  // A refresh is due: counting down, and the clock has reached a whole second past the last.
  bool RefreshDue(std::int64_t now) const;
  // Collects a collectable bonus: the next is due kIntervalHours after `now` (`collected`, then
  // the countdown). False, and nothing changes, while it is counting down.
  bool Collect(std::int64_t now);
  // The bonus-ready dialog may be shown: true once per collectable bonus.
  bool TakeDialog();
};

}  // namespace wallet
