// SPDX-License-Identifier: MIT
#include "console/text.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoran {
namespace {

// Checks the byte order of text_less and the letter mapping of upper_case, two independent
// functions without shared state. Bytes from 0x80 up must sort after the ASCII ones, even where
// char is signed.
TEST(Texts, CompareByteByByteAsUnsignedWithAPrefixTheSmaller) {
  struct Case {
    std::string a, b;
    bool less;
  } cases[] = {
      {"A", "B", true},     {"B", "A", false},   {"A", "A", false},
      {"", "A", true},      {"A", "", false},    {"", "", false},
      {"A", "AB", true},    {"AB", "A", false},  {"AB", "AC", true},
      {"\x80", "A", false}, {"A", "\xff", true}, {"\x7f", "\x80", true},
      {"S", "S", false},    {"T", "S", false},   {std::string(1, '\0'), "A", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_less(c.a, c.b), c.less) << '"' << c.a << "\" < \"" << c.b << '"';
    EXPECT_EQ(text_less(c.a, c.b), c.a < c.b);  // as std::string orders bytes
  }
}

TEST(Texts, UpperCaseChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(upper_case("em12os"), "EM12OS");
  // Backquote, {, @ and [ are the direct neighbours of the two letter ranges, so a bound that is
  // off by one would change or miss a character here.
  EXPECT_EQ(upper_case("a`{z@[\xe9\xff"), "A`{Z@[\xe9\xff");
}

}  // namespace
}  // namespace talvoran
