// SPDX-License-Identifier: MIT
// The number text by its steps taken one at a time, as they read, for the
// tests to hold the quick text and the quick reading against: the display
// text in the extended type, sixteen digits' worth of the exact fraction
// taken by multiplying it by ten; the reading by the general reader alone,
// every value through the extended steps. The results are the same.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "arithmetic/extended.h"
#include "arithmetic/number_reading.h"
#include "arithmetic/powers_of_ten.h"
#include "arithmetic/wide_integer.h"

namespace talvoran::testing {

// The text after the sign from the digits d1...dn and the point position P:
// the notation's choice and the four forms of the text.
inline std::string notation_text(const std::string& digits, int point) {
  const int count = static_cast<int>(digits.size());
  if (point > 7 || point - count < -7) {
    std::string text = digits.substr(0, 1);
    if (count > 1) text += "." + digits.substr(1);
    int exponent = point - 1;
    int size = exponent < 0 ? -exponent : exponent;
    text += exponent < 0 ? "E-" : "E+";
    text += static_cast<char>('0' + size / 10);
    text += static_cast<char>('0' + size % 10);
    return text;
  }
  if (point >= count) return digits + std::string(static_cast<std::size_t>(point - count), '0');
  if (point > 0) return digits.substr(0, point) + "." + digits.substr(point);
  return "." + std::string(static_cast<std::size_t>(-point), '0') + digits;
}

// The display text by its steps: the first guess of the decimal exponent
// from the extended value's exponent and top eight bits, the scaling by the
// stored powers and the one-tenth correction in the extended type, the
// digits of the exact fraction plus the digit margin by multiplying it by
// ten (the first eight of the sixteen, which are all that the rounding to
// seven looks at), the rounding by the eighth with its carry, and the
// notation.
inline std::string format_number_by_steps(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude == 0) return " 0";
  std::string text((bits >> 31) != 0 ? "-" : " ");
  if ((magnitude >> 23) == 0xFF) return text + ((magnitude & 0x7FFFFF) == 0 ? "INF" : "NAN");

  const Extended y(std::bit_cast<float>(magnitude));
  const ExtendedParts of_y = y.parts();
  const int biased = of_y.exponent;
  const int top = static_cast<int>(of_y.significand >> 56);
  int k = ((19728 * biased + 77 * (biased >> 8) + 154 * top - 4852) >> 16) - 4931;
  Extended z = scale_by_power_of_ten(y, -k);
  if (z >= kScalingLimit) {
    z *= kOneTenth;
    ++k;
  }

  // z + 922 * 2^-64 as a fraction of 2^67: the bits above 2^64 in high, the
  // rest in low. z lies from 0.1 to 1, its integer bit's exponent from -4 to
  // -1.
  const ExtendedParts of_z = z.parts();
  const int shift = of_z.exponent - kExtendedBias + 4;
  std::uint64_t high = shift == 0 ? 0 : of_z.significand >> (64 - shift);
  std::uint64_t low = of_z.significand << shift;
  constexpr std::uint64_t kMargin = 922 << 3;
  low += kMargin;
  if (low < kMargin) ++high;
  std::string digits;
  for (int i = 0; i < 8; ++i) {
    UInt128 product = Wide::multiply(low, 10);
    high = high * 10 + product.high;
    low = product.low;
    digits += static_cast<char>('0' + (high >> 3));
    high &= 7;
  }

  int point = k;
  const bool round_up = digits[7] >= '5';
  digits.resize(7);
  if (round_up) {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits = "1";
      ++point;
    }
  }
  while (digits.back() == '0') digits.pop_back();
  return text + notation_text(digits, point);
}

// The reading without its quick ways: every text read by the general reader
// and every value through the extended steps.
inline NumberReading read_number_by_steps(std::string_view line, std::size_t start) {
  if (start < line.size() && line[start] == '&') return read_radix_number(line, start + 1);
  return decimal_value(read_decimal(line, start));
}

}  // namespace talvoran::testing
