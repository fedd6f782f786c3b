// Sums and products for money and counters that stop at the limits of their type instead of
// wrapping: a balance of 2^63 - 1 cents that wins stays 2^63 - 1, never turns negative, and a
// wrapped value is never saved. New money paths (bonus, video reward, purchases) use these too.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace wallet {

// a + b, clamped to [min, max] of T.
template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// a × b, clamped to [min, max] of T.
template <std::integral T>
constexpr T SaturatingMul(T a, T b) {
  T product{};
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace wallet
