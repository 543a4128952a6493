// SPDX-License-Identifier: MIT
#include "console/input_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>

#include "console/run_error.h"

namespace talvoran {
namespace {

// A number line's verdict: the value, "Redo from start", or an error.
struct NumberLine {
  const char* line;
  std::optional<float> value;
  // Zero means the line must be handled without a throw. Where an error is named, value stays
  // empty and is not looked at, since the call has to throw.
  int error = 0;
};

TEST(CheckNumberLine, TypedLines) {
  const NumberLine cases[] = {
      {"", 0},
      {"    ", 0},
      {"  12.5  ", 12.5f},
      {"32.28", 32.279998779296875f},
      {"-", 0},
      {" . ", 0},
      {"3 2.2 8", 32.279998779296875f},
      {"12  %", 12},
      {"&H1F  ", 31},
      {"12.5 x", std::nullopt},
      {"12,5", std::nullopt},
      {"abc", std::nullopt},
      {"1-2", std::nullopt},
      {"...", std::nullopt},
      {"&H 1F", std::nullopt},
      {"&H1F %", std::nullopt},
      {"1E39", std::nullopt, error::kOverflow},
      {"  12.5%", std::nullopt, error::kTypeMismatch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      std::optional<float> got = check_number_line(c.line);
      // Reached only when the call returned, so an entry that names an error fails here; a throw
      // where none was due is compared with 0 in the handler.
      EXPECT_EQ(c.error, 0);
      // Ends the test on a mismatch, so that c.value is not dereferenced when empty.
      ASSERT_EQ(got.has_value(), c.value.has_value());
      if (got) {
        // The bits are compared because -0 equals 0 as a float: "-" must give +0, and 32.28
        // exactly the single 32.279998779296875.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(*c.value));
      }
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, c.error);
    }
  }
}

struct TextLine {
  const char* line;
  // No value means the line is refused; an empty string is an accepted item, as "" is.
  std::optional<std::string> item;
};

TEST(CheckTextLine, TypedLines) {
  const TextLine cases[] = {
      {"", ""},
      {"fn31", "fn31"},
      {"  fn31  ", "fn31"},
      {"\t\nfn31", "fn31"},
      {"fn31\t", "fn31\t"},  // only spaces are trimmed at the end
      {"\"fn 31\"", "fn 31"},
      {"  \"fn 31\"  ", "fn 31"},
      {"\"fn,31\"", "fn,31"},
      {"\"\"", ""},
      {"\"fn31", "fn31"},
      {"ab\"cd", "ab\"cd"},
      {"fn 31", "fn 31"},
      {"fn,31", std::nullopt},
      {"fn31,", std::nullopt},
      {"\"fn\" 31", std::nullopt},
      {"\"fn\",", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(check_text_line(c.line), c.item);
  }
}

}  // namespace
}  // namespace talvoran
