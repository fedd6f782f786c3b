// The named colours every screen draws with (the row colours of the pay table stay with the
// table, screens/table.cpp). Components are 0..1, alpha last.
#pragma once

#include "toolkit/geometry.h"

namespace quintaro::palette {

inline constexpr toolkit::Color kBlack{0, 0, 0, 1};
inline constexpr toolkit::Color kWhite{1, 1, 1, 1};
inline constexpr toolkit::Color kGold{1, 0.92156863f, 0.015686275f, 1};
inline constexpr toolkit::Color kPureYellow{1, 1, 0, 1};
inline constexpr toolkit::Color kRed{1, 0, 0, 1};
inline constexpr toolkit::Color kShade{0.19607843f, 0.19607843f, 0.19607843f, 1};
inline constexpr toolkit::Color kTableBlue{0, 0, 0.7f, 1};
inline constexpr toolkit::Color kScrim{0, 0, 0, 0.5f};
inline constexpr toolkit::Color kClear{1, 1, 1, 0};

}  // namespace quintaro::palette
