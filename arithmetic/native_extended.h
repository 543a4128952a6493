// SPDX-License-Identifier: MIT
// The hardware's extended format, where long double is the x87 one, behind
// the same interface as the software type (arithmetic/soft_extended.h), so that
// code written against one builds with the other.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "arithmetic/soft_extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define TALVORAN_HAS_NATIVE_EXTENDED 1

namespace talvoran {

class NativeExtended {
 public:
  constexpr NativeExtended() = default;
  template <std::integral T>
  constexpr explicit NativeExtended(T n) : value_(static_cast<long double>(n)) {}
  constexpr explicit NativeExtended(float x) : value_(x) {}
  constexpr explicit NativeExtended(double x) : value_(x) {}

  static constexpr NativeExtended from_parts(ExtendedParts parts) {
    Layout layout{parts.significand,
                  static_cast<std::uint16_t>((parts.negative ? 0x8000 : 0) | parts.exponent),
                  {}};
    return from_native(std::bit_cast<long double>(layout));
  }
  ExtendedParts parts() const {
    Layout layout;
    std::memcpy(&layout, &value_, kBytes);
    return {(layout.sign_exponent >> 15) != 0,
            static_cast<std::uint16_t>(layout.sign_exponent & 0x7FFF), layout.significand};
  }
  static constexpr NativeExtended from_native(long double value) {
    NativeExtended x;
    x.value_ = value;
    return x;
  }
  constexpr long double native() const { return value_; }

  float to_single() const { return static_cast<float>(value_); }
  double to_double() const { return static_cast<double>(value_); }
  std::int64_t to_integer() const { return static_cast<std::int64_t>(value_); }

  bool is_nan() const { return std::isnan(value_); }
  bool is_infinite() const { return std::isinf(value_); }
  bool is_finite() const { return std::isfinite(value_); }

  friend NativeExtended operator+(NativeExtended a, NativeExtended b) {
    return from_native(a.value_ + b.value_);
  }
  friend NativeExtended operator-(NativeExtended a, NativeExtended b) {
    return from_native(a.value_ - b.value_);
  }
  friend NativeExtended operator*(NativeExtended a, NativeExtended b) {
    return from_native(a.value_ * b.value_);
  }
  friend NativeExtended operator/(NativeExtended a, NativeExtended b) {
    return from_native(a.value_ / b.value_);
  }
  friend constexpr NativeExtended operator-(NativeExtended a) { return from_native(-a.value_); }
  NativeExtended& operator+=(NativeExtended b) { return *this = *this + b; }
  NativeExtended& operator-=(NativeExtended b) { return *this = *this - b; }
  NativeExtended& operator*=(NativeExtended b) { return *this = *this * b; }
  NativeExtended& operator/=(NativeExtended b) { return *this = *this / b; }

  friend bool operator==(NativeExtended a, NativeExtended b) { return a.value_ == b.value_; }
  friend bool operator<(NativeExtended a, NativeExtended b) { return a.value_ < b.value_; }
  friend bool operator>(NativeExtended a, NativeExtended b) { return a.value_ > b.value_; }
  friend bool operator<=(NativeExtended a, NativeExtended b) { return a.value_ <= b.value_; }
  friend bool operator>=(NativeExtended a, NativeExtended b) { return a.value_ >= b.value_; }

  // The unit's own rounding to an integer (to nearest), then a step down
  // where it went up: the floor without the two changes of the control word
  // that std::floor makes, which cost far more than the arithmetic.
  friend NativeExtended floor(NativeExtended x) {
    long double whole = std::rint(x.value_);
    return from_native(whole > x.value_ ? whole - 1 : whole);
  }
  // The unit rounds to nearest, ties to even, throughout the run.
  friend NativeExtended nearest_integer(NativeExtended x) {
    return from_native(std::rint(x.value_));
  }
  friend NativeExtended abs(NativeExtended x) { return from_native(std::fabs(x.value_)); }

 private:
  static constexpr std::size_t kBytes = 10;
  struct Layout {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    unsigned char padding[sizeof(long double) - kBytes];
  };
  static_assert(sizeof(Layout) == sizeof(long double));

  long double value_ = 0;
};

}  // namespace talvoran

#endif
