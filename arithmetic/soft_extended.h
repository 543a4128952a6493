// SPDX-License-Identifier: MIT
// The extended format in software: a sign, a 15-bit exponent biased by 16383
// and a 64-bit significand whose top bit is the explicit integer bit, with
// the arithmetic of the x87 unit in its 64-bit precision: every operation
// rounded to nearest, ties to even; subnormal operands and results; an
// infinity for a result beyond the range and the default NaN (sign set,
// significand C000000000000000) for an invalid operation, bit for bit as
// the hardware gives them.
//
// The Wide parameter supplies the 128-bit products and quotients
// (arithmetic/wide_integer.h); both kinds are built, so the portable one is
// tested on machines that have the other.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "arithmetic/wide_integer.h"

namespace talvoran {

// The fields of an extended value, as the hardware lays them out.
struct ExtendedParts {
  bool negative = false;
  std::uint16_t exponent = 0;  // biased, 0 to 32767
  std::uint64_t significand = 0;
  friend constexpr bool operator==(const ExtendedParts&, const ExtendedParts&) = default;
};

inline constexpr int kExtendedBias = 16383;

template <typename WideArithmetic>
class BasicSoftExtended {
 public:
  constexpr BasicSoftExtended() = default;  // +0

  // Exact for every integer of up to 64 bits.
  template <std::integral T>
  constexpr explicit BasicSoftExtended(T n) {
    std::uint64_t magnitude =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    parts_.negative = n < 0;
    if (magnitude != 0) {
      int shift = std::countl_zero(magnitude);
      parts_.significand = magnitude << shift;
      parts_.exponent = static_cast<std::uint16_t>(kExtendedBias + 63 - shift);
    }
  }
  // Exact, as every single and double is.
  constexpr explicit BasicSoftExtended(float x)
      : parts_(widen(std::bit_cast<std::uint32_t>(x), 23, 8)) {}
  constexpr explicit BasicSoftExtended(double x)
      : parts_(widen(std::bit_cast<std::uint64_t>(x), 52, 11)) {}

  static constexpr BasicSoftExtended from_parts(ExtendedParts parts) {
    BasicSoftExtended x;
    x.parts_ = parts;
    return x;
  }
  constexpr ExtendedParts parts() const { return parts_; }

  // Rounded to nearest, ties to even; an infinity beyond the range.
  float to_single() const {
    return std::bit_cast<float>(static_cast<std::uint32_t>(narrow(24, 8)));
  }
  double to_double() const { return std::bit_cast<double>(narrow(53, 11)); }
  // Truncated toward zero; for magnitudes below 2^63 (and -2^63 itself).
  std::int64_t to_integer() const;

  constexpr bool is_nan() const {
    return parts_.exponent == 0x7FFF && (parts_.significand << 1) != 0;
  }
  constexpr bool is_infinite() const {
    return parts_.exponent == 0x7FFF && (parts_.significand << 1) == 0;
  }
  constexpr bool is_finite() const { return parts_.exponent != 0x7FFF; }

  friend BasicSoftExtended operator+(BasicSoftExtended a, BasicSoftExtended b) {
    return add(a, b, false);
  }
  friend BasicSoftExtended operator-(BasicSoftExtended a, BasicSoftExtended b) {
    return add(a, b, true);
  }
  friend BasicSoftExtended operator*(BasicSoftExtended a, BasicSoftExtended b) {
    return multiply(a, b);
  }
  friend BasicSoftExtended operator/(BasicSoftExtended a, BasicSoftExtended b) {
    return divide(a, b);
  }
  friend constexpr BasicSoftExtended operator-(BasicSoftExtended a) {
    a.parts_.negative = !a.parts_.negative;
    return a;
  }
  BasicSoftExtended& operator+=(BasicSoftExtended b) { return *this = *this + b; }
  BasicSoftExtended& operator-=(BasicSoftExtended b) { return *this = *this - b; }
  BasicSoftExtended& operator*=(BasicSoftExtended b) { return *this = *this * b; }
  BasicSoftExtended& operator/=(BasicSoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: zeros of both signs are equal; a NaN is unordered.
  friend bool operator==(BasicSoftExtended a, BasicSoftExtended b) { return compare(a, b) == 0; }
  friend bool operator<(BasicSoftExtended a, BasicSoftExtended b) { return compare(a, b) == -1; }
  friend bool operator>(BasicSoftExtended a, BasicSoftExtended b) { return compare(a, b) == 1; }
  friend bool operator<=(BasicSoftExtended a, BasicSoftExtended b) {
    int order = compare(a, b);
    return order == -1 || order == 0;
  }
  friend bool operator>=(BasicSoftExtended a, BasicSoftExtended b) {
    int order = compare(a, b);
    return order == 1 || order == 0;
  }

  // The greatest integer not above x; the nearest integer, ties to even (the
  // unit's own rounding to an integer); and |x|.
  friend BasicSoftExtended floor(BasicSoftExtended x) { return floor_of(x); }
  friend BasicSoftExtended nearest_integer(BasicSoftExtended x) { return nearest_of(x); }
  friend constexpr BasicSoftExtended abs(BasicSoftExtended x) {
    x.parts_.negative = false;
    return x;
  }

 private:
  // A single's or double's fields in extended ones.
  static constexpr ExtendedParts widen(std::uint64_t bits, int fraction_bits, int exponent_bits) {
    int field_max = (1 << exponent_bits) - 1;
    int bias = field_max >> 1;
    ExtendedParts p;
    p.negative = (bits >> (fraction_bits + exponent_bits)) != 0;
    int field = static_cast<int>(bits >> fraction_bits) & field_max;
    std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    if (field == field_max) {
      p.exponent = 0x7FFF;
      // Loading a signalling NaN makes it quiet.
      p.significand = std::uint64_t{1} << 63 | fraction << (63 - fraction_bits);
      if (fraction != 0) p.significand |= std::uint64_t{1} << 62;
    } else if (field != 0) {
      p.exponent = static_cast<std::uint16_t>(field - bias + kExtendedBias);
      p.significand = std::uint64_t{1} << 63 | fraction << (63 - fraction_bits);
    } else if (fraction != 0) {
      int shift = std::countl_zero(fraction);
      p.exponent =
          static_cast<std::uint16_t>(1 - bias - (shift - (63 - fraction_bits)) + kExtendedBias);
      p.significand = fraction << shift;
    }
    return p;
  }

  std::uint64_t narrow(int precision, int exponent_bits) const;
  static BasicSoftExtended add(BasicSoftExtended a, BasicSoftExtended b, bool subtract);
  static BasicSoftExtended multiply(BasicSoftExtended a, BasicSoftExtended b);
  static BasicSoftExtended divide(BasicSoftExtended a, BasicSoftExtended b);
  static BasicSoftExtended floor_of(BasicSoftExtended x);
  static BasicSoftExtended nearest_of(BasicSoftExtended x);
  static int compare(BasicSoftExtended a, BasicSoftExtended b);  // -1, 0, 1, or 2 unordered

  ExtendedParts parts_;
};

extern template class BasicSoftExtended<PortableWide>;
#if defined(__SIZEOF_INT128__)
extern template class BasicSoftExtended<CompilerWide>;
#endif

using SoftExtended = BasicSoftExtended<Wide>;

}  // namespace talvoran
