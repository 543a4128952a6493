// SPDX-License-Identifier: MIT
// The display text a Number must have, worked out the plain way: its exact
// value as a ratio of integers, rounded to seven significant digits with
// halves rounded up, then laid out in fixed or exponent notation. It shares
// nothing with the program's own conversion and holds for magnitudes from
// 2^-19 up to, not including, 10^20. Its integers need up to 68 bits: the
// compiler's 128-bit integer where it has one, the plain one below elsewhere
// (32-bit processors).
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace talvoran::testing {

// The bit patterns of the magnitudes covered: [2^-19, 10^20).
inline constexpr std::uint32_t kExactLowBits = 0x36000000;   // 2^-19
inline constexpr std::uint32_t kExactHighBits = 0x60AD78EC;  // the least single >= 10^20

inline bool in_exact_range(float x) {
  std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFF;
  return magnitude >= kExactLowBits && magnitude < kExactHighBits;
}

// A 128-bit unsigned integer with the operations the text needs, each done
// the plain way, modulo 2^128.
class Unsigned128 {
 public:
  constexpr Unsigned128(std::uint64_t low = 0) : high_(0), low_(low) {}
  explicit constexpr operator std::uint64_t() const { return low_; }

  friend constexpr auto operator<=>(const Unsigned128&, const Unsigned128&) = default;

  friend constexpr Unsigned128 operator+(Unsigned128 a, Unsigned128 b) {
    std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low};
  }
  friend constexpr Unsigned128 operator-(Unsigned128 a, Unsigned128 b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  friend constexpr Unsigned128 operator<<(Unsigned128 a, int n) {
    if (n == 0) return a;
    if (n >= 64) return {a.low_ << (n - 64), 0};
    return {a.high_ << n | a.low_ >> (64 - n), a.low_ << n};
  }
  // Schoolbook on 32-bit digits.
  friend constexpr Unsigned128 operator*(Unsigned128 a, Unsigned128 b) {
    std::uint32_t x[4] = {}, y[4] = {};
    a.digits(x);
    b.digits(y);
    std::uint32_t z[4] = {};
    for (int i = 0; i < 4; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; i + j < 4; ++j) {
        std::uint64_t t = std::uint64_t{x[i]} * y[j] + z[i + j] + carry;
        z[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
    }
    return {std::uint64_t{z[3]} << 32 | z[2], std::uint64_t{z[1]} << 32 | z[0]};
  }
  friend constexpr Unsigned128 operator/(Unsigned128 a, Unsigned128 b) {
    Unsigned128 quotient, remainder;
    divide(a, b, quotient, remainder);
    return quotient;
  }
  friend constexpr Unsigned128 operator%(Unsigned128 a, Unsigned128 b) {
    Unsigned128 quotient, remainder;
    divide(a, b, quotient, remainder);
    return remainder;
  }
  constexpr Unsigned128& operator*=(Unsigned128 b) { return *this = *this * b; }

 private:
  constexpr Unsigned128(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}
  constexpr void digits(std::uint32_t (&d)[4]) const {
    d[0] = static_cast<std::uint32_t>(low_);
    d[1] = static_cast<std::uint32_t>(low_ >> 32);
    d[2] = static_cast<std::uint32_t>(high_);
    d[3] = static_cast<std::uint32_t>(high_ >> 32);
  }
  // Bit by bit, unless both fit 64 bits.
  static constexpr void divide(Unsigned128 a, Unsigned128 b, Unsigned128& quotient,
                               Unsigned128& remainder) {
    if (a.high_ == 0 && b.high_ == 0) {
      quotient = a.low_ / b.low_;
      remainder = a.low_ % b.low_;
      return;
    }
    quotient = remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
      std::uint64_t next = (bit >= 64 ? a.high_ >> (bit - 64) : a.low_ >> bit) & 1;
      remainder = remainder << 1 | next;
      quotient = quotient << 1;
      if (remainder >= b) {
        remainder = remainder - b;
        quotient.low_ |= 1;
      }
    }
  }
  friend constexpr Unsigned128 operator|(Unsigned128 a, std::uint64_t b) {
    return {a.high_, a.low_ | b};
  }

  std::uint64_t high_;  // before low_, for the ordering
  std::uint64_t low_;
};

template <class Wide>
std::string exact_display_text_in(float x) {
  if (!in_exact_range(x)) std::abort();
  auto power_of_ten = [](int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
  };

  // |x| = numerator / denominator, both integers.
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  int field = static_cast<int>(bits >> 23 & 0xFF);
  Wide significand = (bits & 0x7FFFFF) | 0x800000;
  int binary_exponent = field - 150;
  Wide numerator = binary_exponent >= 0 ? significand << binary_exponent : significand;
  Wide denominator = binary_exponent < 0 ? Wide{1} << -binary_exponent : 1;

  // The decimal point position P: 10^(P-1) <= |x| < 10^P.
  auto at_least_power = [&](int n) {
    return n >= 0 ? numerator >= denominator * power_of_ten(n)
                  : numerator * power_of_ten(-n) >= denominator;
  };
  int point = 1;
  // Bounded, so that faulty arithmetic fails rather than hangs.
  while (point < 30 && at_least_power(point)) ++point;
  while (point > -30 && !at_least_power(point - 1)) --point;

  // The first eight significant digits, truncated, then the seventh rounded
  // by the eighth.
  int shift = 8 - point;
  Wide eight = shift >= 0 ? numerator * power_of_ten(shift) / denominator
                          : numerator / (denominator * power_of_ten(-shift));
  std::uint64_t seven = static_cast<std::uint64_t>(eight / 10) + (eight % 10 >= 5 ? 1 : 0);
  if (seven == 10000000) {
    seven = 1000000;
    ++point;
  }
  std::string digits = std::to_string(seven);
  digits.erase(digits.find_last_not_of('0') + 1);
  int count = static_cast<int>(digits.size());

  std::string text = (bits >> 31) != 0 ? "-" : " ";
  if (point > 7 || point - count < -7) {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%+03d", point - 1);
    text += digits.substr(0, 1);
    if (count > 1) text += "." + digits.substr(1);
    text += exponent;
  } else if (point <= 0) {
    text += "." + std::string(-point, '0') + digits;
  } else {
    std::string whole = digits + std::string(point > count ? point - count : 0, '0');
    text += whole.substr(0, point);
    if (point < count) text += "." + whole.substr(point);
  }
  return text;
}

inline std::string exact_display_text(float x) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  return exact_display_text_in<Wide>(x);
#else
  return exact_display_text_in<Unsigned128>(x);
#endif
}

}  // namespace talvoran::testing
