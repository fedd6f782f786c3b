// The free-coin bonus countdown's text, apart from the controller so it is tested on its own.
#pragma once

#include <cstdint>
#include <string>

namespace quintaro {

// The first eight characters of the remaining time written as days and a point (a day or
// more), hh:mm:ss, then a point and seven digits of the second's fraction when it is not zero:
// 03:59:59 under a day, 1.09:59: for a day and ten hours less some seconds.
std::string BonusCountdownText(std::int64_t remaining_ticks);

}  // namespace quintaro
