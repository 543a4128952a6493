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
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

#include "arithmetic/extended.h"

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

Ext operator+(Ext a, Ext b);
Ext operator-(Ext a, Ext b);
Ext operator*(Ext a, Ext b);
Ext operator/(Ext a, Ext b);  // error 11 for a division by zero, 6 for 0 / 0
Ext operator-(Ext a);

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
  Number(Ext value);
  template <SmallInteger T>
  Number(T n) : Number(Ext(n)) {}
  template <std::floating_point T>
  Number(T) = delete;

  static constexpr Number from_bits(std::uint32_t bits) {
    return Number(std::bit_cast<float>(bits), Trusted{});
  }
  // A single from the console's number text; error 6 for an infinity or NaN.
  static Number from_single(float value);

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
Ext floor_int(Ext x);
// -1, 1, or x itself when it is a zero of either sign.
Number sign_of(Ext x);
Ext absolute(Ext x);
// The nearest integer, ties to even; error 6 outside -32768..32767.
std::int16_t round_to_int(Ext x);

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
