// SPDX-License-Identifier: MIT
// The numeric model of the conversions: every program variable is a Number
// (an IEEE single); every expression is evaluated in Ext (the 64-bit
// significand extended format) from the exact single values of its operands,
// and rounded to single only when it is stored into a Number.
//
//   st.FA = floor_int(st.X / 20 + st.E);           // Ext all the way, one rounding
//   st.LOND = 180 - 20 * st.FA - 2 * st.FS - st.X / 12 - kOneTwentyFourth;
//
// Integer literals take part in expressions; float and double do not
// compile, so no expression can slip into a narrower format by accident.
//
// The operations are inline, so that an expression keeps its intermediate
// values in registers; only the raising of an error is out of line.
#pragma once

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "arithmetic/extended.h"
#include "console/run_error.h"

namespace talvoran {

template <typename T>
concept SmallInteger = std::integral<T> && !std::same_as<T, bool>;

// An intermediate value of an expression. Never an infinity or a NaN: each
// operation that would make one raises a run-time error instead.
class Ext {
 public:
  template <SmallInteger T>
  constexpr Ext(T n) : value_(n) {}
  template <std::floating_point T>
  Ext(T) = delete;  // spell a non-integer constant as a Number of its bits

  // The escape hatch for code that has computed an extended value itself;
  // raises error 6 for an infinity or a NaN.
  static Ext exactly(Extended value);

  constexpr Extended value() const { return value_; }

 private:
  struct Trusted {};
  constexpr Ext(Extended value, Trusted) : value_(value) {}
  friend class Number;

  Extended value_;
};

// Operands are finite, so a NaN can only come from an invalid operation
// and an infinity only from leaving the extended range: both are Overflow.
inline Ext Ext::exactly(Extended value) {
  if (!value.is_finite()) [[unlikely]]
    raise_error(error::kOverflow);
  return Ext(value, Trusted{});
}

inline Ext operator+(Ext a, Ext b) {
  return Ext::exactly(a.value() + b.value());
}
inline Ext operator-(Ext a, Ext b) {
  return Ext::exactly(a.value() - b.value());
}
inline Ext operator*(Ext a, Ext b) {
  return Ext::exactly(a.value() * b.value());
}
inline Ext operator-(Ext a) {
  return Ext::exactly(-a.value());
}
// Error 11 for a division by zero, 6 for 0 / 0.
inline Ext operator/(Ext a, Ext b) {
  const Extended zero{0};
  if (b.value() == zero) [[unlikely]]
    raise_error(a.value() == zero ? error::kOverflow : error::kDivisionByZero);
  return Ext::exactly(a.value() / b.value());
}

// Comparisons are exact; no operand can be a NaN.
inline bool operator==(Ext a, Ext b) {
  return a.value() == b.value();
}
inline bool operator<(Ext a, Ext b) {
  return a.value() < b.value();
}
inline bool operator>(Ext a, Ext b) {
  return a.value() > b.value();
}
inline bool operator<=(Ext a, Ext b) {
  return a.value() <= b.value();
}
inline bool operator>=(Ext a, Ext b) {
  return a.value() >= b.value();
}

// A program variable: an IEEE single, never an infinity or a NaN.
class Number {
 public:
  constexpr Number() = default;
  // Rounds to single, to nearest, ties to even; error 6 when the value is
  // beyond the largest single. Underflow becomes subnormal or zero silently.
  Number(Ext value) : single_(value.value().to_single()) {
    if (std::isinf(single_)) [[unlikely]]
      raise_error(error::kOverflow);
  }
  template <SmallInteger T>
  Number(T n) : Number(Ext(n)) {}
  template <std::floating_point T>
  Number(T) = delete;

  static constexpr Number from_bits(std::uint32_t bits) {
    return Number(std::bit_cast<float>(bits), Trusted{});
  }
  // A single from the console's number text; error 6 for an infinity or NaN.
  static Number from_single(float value) {
    if (!std::isfinite(value)) [[unlikely]]
      raise_error(error::kOverflow);
    return Number(value, Trusted{});
  }

  constexpr operator Ext() const { return Ext(Extended(single_), Ext::Trusted{}); }
  constexpr float single() const { return single_; }
  constexpr std::uint32_t bits() const { return std::bit_cast<std::uint32_t>(single_); }

 private:
  struct Trusted {};
  constexpr Number(float single, Trusted) : single_(single) {}

  float single_ = 0.0f;
};

// The non-integer constants of the conversions, as the singles they are.
inline constexpr Number kSixTenths = Number::from_bits(0x3F19999A);        // 0.6
inline constexpr Number kOneTwentyFourth = Number::from_bits(0x3D2AAAAB);  // 1/24
inline constexpr Number kOneFortyEighth = Number::from_bits(0x3CAAAAAB);   // 1/48
inline constexpr Number kOneMillionth = Number::from_bits(0x358637BD);     // 1E-6

// The greatest integer not above x, still extended.
inline Ext floor_int(Ext x) {
  return Ext::exactly(floor(x.value()));
}
// -1, 1, or x itself when it is a zero of either sign.
inline Number sign_of(Ext x) {
  if (x < 0) return -1;
  if (x > 0) return 1;
  return x;
}
inline Ext absolute(Ext x) {
  return Ext::exactly(abs(x.value()));
}

// The nearest integer, ties to even; error 6 outside -32768..32767.
inline std::int16_t round_to_int(Ext x) {
  Extended nearest = nearest_integer(x.value());
  if (!(nearest >= Extended(-32768) && nearest <= Extended(32767))) [[unlikely]]
    raise_error(error::kOverflow);
  // A whole number this small is exact in single, whose conversion to an
  // integer is the cheap one.
  return static_cast<std::int16_t>(static_cast<int>(nearest.to_single()));
}

// A character's code minus 65 or 48, in 16-bit signed arithmetic, as a Number.
Number code_difference(char character, std::int16_t subtrahend);

// DD.MM angle to decimal degrees and back, as the program performs them:
// s = sign_of(a) and a = |a| are stored into the caller's variables, then the
// result is formed in one expression.
Number ddmm_to_degrees(Number& a, Number& s);
Number degrees_to_ddmm(Number& d, Number& s);
Number ddmm_to_degrees(Number a);
Number degrees_to_ddmm(Number d);

}  // namespace talvoran
