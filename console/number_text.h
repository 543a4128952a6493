// SPDX-License-Identifier: MIT
// Number text both ways, exact to the bit: the display form of a single and
// the reading of a typed number. Both go through the extended format and
// multiply by stored powers of ten; the reading's quick ways take a short
// cut only where it gives the same single.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "arithmetic/extended.h"

namespace talvoran {

// One stored power of ten: the extended value nearest to 10^exponent.
struct PowerOfTen {
  int exponent;
  Extended value;
};

// 10^(j * 8^g) for j = 1..7 in groups g = 0 and 1 and j = 1..5 in group 2,
// the positive half and then the negative half.
extern const std::array<PowerOfTen, 38> kPowerOfTenTable;

// 1 - 922 * 2^-64: a scaled value at or above it has one digit too many.
inline constexpr Extended kScalingLimit = extended_from(0xFFFFFFFFFFFFFC66, -64);
// The extended value nearest to 0.1.
inline constexpr Extended kOneTenth = extended_from(0xCCCCCCCCCCCCCCCD, -67);

// y * 10^n for |n| <= 383, by at most three rounded multiplications.
Extended scale_by_power_of_ten(Extended y, int n);

// The display text: a blank or a minus sign, then at most seven significant
// digits in fixed or exponent notation (" 32.28", "-.3", " 1.234568E+07").
std::string format_number(float x);

// The longest display text: a sign, seven digits, a point, E, a sign and two
// digits.
inline constexpr std::size_t kLongestNumberText = 13;
// The room write_number_text needs: it may write past the text's end, up to
// this many bytes in all.
inline constexpr std::size_t kNumberTextRoom = 16;
// The display text written in place at `out`, which has room for
// kNumberTextRoom bytes; returns its length.
std::size_t write_number_text(float x, char* out);

// format_number by its steps as they read, sixteen digits by multiplying
// the fraction by ten; the same text. The tests hold the two side by side.
std::string format_number_by_steps(float x);

struct ParsedNumber {
  float value;
  std::size_t end;  // just after the text taken
};

// Reads one number from line[start...]: a decimal number (blanks ignored
// inside it) or an &H / &O / & radix number, with an optional type suffix.
// Raises Overflow (6) or Type mismatch (13).
ParsedNumber parse_number(std::string_view line, std::size_t start);

// parse_number without its quick ways: every text read by the one general
// reader and every value through the extended steps. The results are the
// same; the tests hold the two side by side.
ParsedNumber parse_number_by_steps(std::string_view line, std::size_t start);

}  // namespace talvoran
