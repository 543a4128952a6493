// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/run_error.h"

namespace talvoran {
namespace {

// The console's reading raises the reading's failures as its run-time
// errors, with no location (the report takes the running step's): Overflow
// of the value, whether in the double range or on the way to single, and
// Type mismatch of a suffix, which is examined first; from a decimal number
// and from a radix one.
TEST(ParseNumber, RaisesTheReadingsFailuresAsRunTimeErrors) {
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"1E39", error::kOverflow},          {"1E99999", error::kOverflow},
      {"-3.4028236E38", error::kOverflow}, {"12.5%", error::kTypeMismatch},
      {"1E400%", error::kTypeMismatch},    {"%", error::kTypeMismatch},
      {"&H10000%", error::kTypeMismatch},  {"&HFFFFFFFF&", error::kTypeMismatch},
  };
  for (const auto& c : cases) {
    try {
      parse_number(c.text, 0);
      ADD_FAILURE() << c.text << ": no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, c.error) << c.text;
      EXPECT_FALSE(e.location) << c.text;
    }
  }
}

// Otherwise it gives the reading's single and end, from the quick reading
// and from the general one, past a start and up to what follows.
TEST(ParseNumber, GivesTheReadingsSingleAndEnd) {
  const struct {
    std::string line;
    std::size_t start;
  } cases[] = {
      {"32.28", 0}, {"-97.03", 0},    {"? 45", 2},    {"1-2", 0},   {"3 2.2 8", 0}, {"12  %", 0},
      {"", 0},      {"-1E-50", 0},    {"&HFFFF&", 0}, {"&H-1F", 0}, {"1.5#x", 0},   {"-", 0},
      {"E5", 0},    {"123456789", 0}, {"1e-45", 0},   {"1E38 ", 0},
  };
  for (const auto& c : cases) {
    NumberReading want = read_number(c.line, c.start);
    ASSERT_EQ(want.error, ReadingError::none) << c.line;
    ParsedNumber got = parse_number(c.line, c.start);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(want.value))
        << c.line;
    EXPECT_EQ(got.end, want.end) << c.line;
  }
}

}  // namespace
}  // namespace talvoran
