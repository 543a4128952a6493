// SPDX-License-Identifier: MIT
// The display text a Number must have, worked out the plain way: its exact
// value as a ratio of integers, rounded to seven significant digits with
// halves rounded up, then laid out in fixed or exponent notation. It shares
// nothing with the program's own conversion and holds for magnitudes from
// 2^-19 up to, not including, 10^20.
#pragma once

#include <bit>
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

inline std::string exact_display_text(float x) {
  using Wide = unsigned __int128;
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
  while (at_least_power(point)) ++point;
  while (!at_least_power(point - 1)) --point;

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

}  // namespace talvoran::testing
