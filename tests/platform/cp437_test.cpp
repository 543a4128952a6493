// SPDX-License-Identifier: MIT
#include "console/platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace talvoran {
namespace {

// Checks the two-way mapping between code page 437 and Unicode, and the text in which a code is
// shown on a terminal. Chosen symbols are pinned first, then cp437_code must undo cp437_code_point
// for the codes 1 to 255, and last all 256 codes are scanned in both output modes for control
// bytes. Code 0 stays out of the round trip because it shares the blank with code 32.
TEST(Cp437, SymbolsOfTheControlCodesAndTheUpperHalf) {
  struct Case {
    int code;
    char32_t cp;
  };
  const Case cases[] = {
      {0, U' '},   {1, U'☺'},   {3, U'♥'},   {7, U'•'},   {10, U'◙'},
      {13, U'♪'},  {27, U'←'},  {31, U'▼'},  {'A', U'A'}, {127, U'⌂'},
      {128, U'Ç'}, {130, U'é'}, {158, U'₧'}, {176, U'░'}, {179, U'│'},
      {201, U'╔'}, {219, U'█'}, {224, U'α'}, {225, U'ß'}, {227, U'π'},
      {236, U'∞'}, {248, U'°'}, {253, U'²'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437_code_point(static_cast<std::uint8_t>(c.code)), c.cp) << c.code;
  EXPECT_EQ(cp437_glyph(1, true), "\xe2\x98\xba");
  EXPECT_EQ(cp437_glyph(130, true), "\xc3\xa9");
  EXPECT_EQ(cp437_glyph('x', true), "x");
}

TEST(Cp437, EveryCodeRoundTripsThroughItsCodePoint) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t cp = cp437_code_point(static_cast<std::uint8_t>(code));
    // insert reports false for a symbol already seen; two codes with one symbol could not both
    // come back from cp437_code.
    EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " repeats a symbol";
    EXPECT_EQ(cp437_code(cp), code) << code;
  }
  EXPECT_EQ(cp437_code(U'€'), std::nullopt);
  // This mapping goes one way: 225 shows as the sharp s, yet a beta is also accepted for it.
  EXPECT_EQ(cp437_code(U'β'), 225);
}

// A glyph never carries a control code to the terminal: no C0 byte or DEL,
// and in UTF-8 no C1 code point; without UTF-8 only printable ASCII.
TEST(Cp437, NoGlyphIsAControlCode) {
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    for (bool utf8 : {true, false}) {
      std::string_view glyph = cp437_glyph(c, utf8);
      ASSERT_FALSE(glyph.empty());
      for (unsigned char byte : glyph) {
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << code;
        if (!utf8) {
          EXPECT_LT(byte, 0x7F) << code;
        }
      }
    }
    char32_t cp = cp437_code_point(c);
    EXPECT_FALSE(cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) << code;
  }
  EXPECT_EQ(cp437_glyph(130, false), "e");
  EXPECT_EQ(cp437_glyph(201, false), "+");
  EXPECT_EQ(cp437_glyph(205, false), "-");
  EXPECT_EQ(cp437_glyph(186, false), "|");
  EXPECT_EQ(cp437_glyph(0, false), " ");
}

}  // namespace
}  // namespace talvoran
