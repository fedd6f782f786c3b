// Sums and products for money and counters that never wrap: the saturating forms stop at the
// limits of their type (a balance of 2^63 - 1 cents that wins stays 2^63 - 1, never turns
// negative); the checked forms give nothing, for money that is refused rather than clamped (a
// bonus, a video reward or a purchase that would not fit the balance). A wrapped value is never
// saved.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>

namespace engine {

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

// a + b, or nothing when the sum does not fit T.
template <std::integral T>
constexpr std::optional<T> CheckedAdd(T a, T b) {
  T sum{};
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

// a × b, or nothing when the product does not fit T.
template <std::integral T>
constexpr std::optional<T> CheckedMul(T a, T b) {
  T product{};
  if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
  return product;
}

}  // namespace engine
