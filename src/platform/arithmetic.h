// Integer arithmetic that the language does not have.
#pragma once

#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

namespace kvcg {

// For value >= 0 and divisor > 0.
template <std::integral T>
constexpr T CeilDiv(T value, std::type_identity_t<T> divisor) {
  return value / divisor + (value % divisor != 0);
}

template <std::integral T>
constexpr T RoundUp(T value, std::type_identity_t<T> unit) {
  return CeilDiv(value, unit) * unit;
}

// The remainder in [0, modulus), also for a negative value.
template <std::signed_integral T>
constexpr T FloorMod(T value, std::type_identity_t<T> modulus) {
  const T remainder = value % modulus;
  return remainder < 0 ? remainder + modulus : remainder;
}

// The quotient rounded down, also for a negative value; for divisor > 0.
template <std::signed_integral T>
constexpr T FloorDiv(T value, std::type_identity_t<T> divisor) {
  return value / divisor - (value % divisor < 0);
}

// The value of type To that is nearest to `value`.
template <std::integral To, std::integral From>
constexpr To Saturate(From value) {
  using Limits = std::numeric_limits<To>;
  if (std::cmp_less(value, Limits::min())) return Limits::min();
  if (std::cmp_greater(value, Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

// Truncates toward zero like a cast, but is defined for every value: NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To Saturate(From value) {
  using Limits = std::numeric_limits<To>;
  if (value != value) return 0;
  if (value <= static_cast<From>(Limits::min())) return Limits::min();
  if (value >= static_cast<From>(Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

}  // namespace kvcg
