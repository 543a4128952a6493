// SPDX-License-Identifier: MIT
// The reading of a typed number, exact to the bit: a decimal number (blanks
// ignored inside it) or an &H / &O / & radix number, with an optional type
// suffix. The usual short forms are read in one pass (quick_reading.h);
// every other text by the general reader, whose value goes through the
// extended format and the stored powers of ten, or through a quick way only
// where it gives the same single. A failure is an outcome, not an exception:
// the caller decides what it means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "arithmetic/quick_reading.h"

namespace talvoran {

// Why a text gives no Number: its value rounds beyond the largest single or
// lies beyond the double range (overflow), or a % or & suffix follows what
// is not an integer of its range (type mismatch).
enum class ReadingError : std::uint8_t { none, overflow, type_mismatch };

// What a reading gives: the single and the end of the text taken, or, with
// an error, 0 and 0.
struct NumberReading {
  float value;
  ReadingError error;
  std::size_t end;  // just after the text taken, the suffix included
};

// Every text the quick reading leaves, out of line, so that the quick
// reading keeps its few registers to itself.
NumberReading read_number_generally(std::string_view line, std::size_t start);

// Reads one number from line[start...], start being its first character.
// Taken whole into its caller, which then holds the quick reading in its
// own body and calls out only for the general reader.
[[gnu::always_inline]] inline NumberReading read_number(std::string_view line, std::size_t start) {
  QuickNumber quickly;
  if (read_number_quickly(line, start, quickly))
    return {quickly.value, ReadingError::none, quickly.end};
  return read_number_generally(line, start);
}

// ---- the general reader's steps, which the tests also take one at a time

// A decimal number as read, with its suffix: its value is
// magnitude * 10^power, with the sign apart; the magnitude holds the first 18
// significant digits at most. The error is the suffix's Type mismatch.
struct DecimalReading {
  bool negative = false;
  std::uint64_t magnitude = 0;
  int power = 0;
  std::size_t end = 0;  // just after the number and its suffix
  ReadingError error = ReadingError::none;
};

// Every decimal number: blanks skipped anywhere inside, any number of
// digits; then its suffix.
DecimalReading read_decimal(std::string_view line, std::size_t start);

// The value of a decimal reading by the extended steps on its 18 digits: the
// scaling, the test against the double range, the rounding to double and
// then to single.
NumberReading decimal_value(const DecimalReading& decimal);

// A radix number, its suffix included; `start` is just after the ampersand.
NumberReading read_radix_number(std::string_view line, std::size_t start);

}  // namespace talvoran
