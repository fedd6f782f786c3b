// The stakes a player can choose: the denominations and hand counts offered by the table's
// selectors, and the ranges of the bet and the reveal speed. Stored settings are read into these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "poker/catalogue.h"

namespace engine {

// Cents per credit offered by the denomination selector, smallest first.
inline constexpr std::array<std::int64_t, 15> kDenoms = {
    1,      5,      25,      100,     500,     2500,     10000,   50000,
    100000, 500000, 1000000, 2500000, 5000000, 10000000, 50000000};
// Hands per play offered by the hands selector.
inline constexpr std::array<std::int32_t, 6> kHands = {3, 5, 7, 10, 25, 50};
// Credits per hand, 1 .. engine::kMaxBet; reveal speeds, 1 .. 4.
inline constexpr std::array<std::int32_t, engine::kMaxBet> kBets = [] {
  std::array<std::int32_t, engine::kMaxBet> bets{};
  for (std::size_t i = 0; i < bets.size(); ++i) bets[i] = static_cast<std::int32_t>(i + 1);
  return bets;
}();
inline constexpr std::array<std::int32_t, 4> kSpeeds = {1, 2, 3, 4};

}  // namespace engine
