// SPDX-License-Identifier: MIT
// The display text of a single, exact to the bit: a blank or a minus sign,
// then at most seven significant digits in fixed or exponent notation
// (" 32.28", "-.3", " 1.234568E+07"). The value is scaled by the stored
// powers of ten in integer products bit for bit those of the extended type,
// and its seven digits are rounded at once.
#pragma once

#include <cstddef>
#include <string>

namespace talvoran {

// The longest display text: a sign, seven digits, a point, E, a sign and two
// digits.
inline constexpr std::size_t kLongestNumberText = 13;
// The room write_number_text needs: it may write past the text's end, up to
// this many bytes in all.
inline constexpr std::size_t kNumberTextRoom = 16;

// The display text written in place at `out`, which has room for
// kNumberTextRoom bytes; returns its length.
std::size_t write_number_text(float x, char* out);

// The display text as a string.
std::string format_number(float x);

}  // namespace talvoran
