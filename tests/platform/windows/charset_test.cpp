// SPDX-License-Identifier: MIT
#include "console/platform/charset.h"

#include <gtest/gtest.h>

namespace talvoran {
namespace {

TEST(WindowsCharset, EightBitCodePagesByTheirNames) {
  // Code 130 is e acute; code 1 (a smiling face) is in no 8-bit code page
  // as a character, and shows its ASCII stand-in.
  struct Case {
    const char* name;
    char e_acute;
  } cases[] = {{"CP437", '\x82'},      {"cp850", '\x82'},       {"windows-1252", '\xe9'},
               {"ISO-8859-1", '\xe9'}, {"iso-8859-15", '\xe9'}, {"1252", '\xe9'}};
  for (const Case& c : cases) {
    Charset set = Charset::eight_bit(c.name);
    ASSERT_TRUE(set.is_eight_bit()) << c.name;
    EXPECT_EQ(set.glyph(130), std::string(1, c.e_acute)) << c.name;
    EXPECT_EQ(set.code_of_byte(static_cast<std::uint8_t>(c.e_acute)), 130) << c.name;
    EXPECT_EQ(set.glyph(1), Charset::ascii().glyph(1)) << c.name;
    EXPECT_EQ(set.glyph('A'), "A") << c.name;
  }
  // KOI8-R has the box drawing of the code page but no e acute.
  Charset koi8 = Charset::eight_bit("KOI8-R");
  ASSERT_TRUE(koi8.is_eight_bit());
  EXPECT_EQ(koi8.glyph(196), "\x80");  // a horizontal line
  EXPECT_EQ(koi8.glyph(130), Charset::ascii().glyph(130));
}

// ISO-8859-1's 0x80 to 0x9F are the C1 controls: no character of them;
// the code page's own 0x80 is a C cedilla.
TEST(WindowsCharset, TheC1ControlsAreNoCharacters) {
  Charset latin = Charset::eight_bit("ISO-8859-1");
  for (int b = 0x80; b < 0xA0; ++b) {
    EXPECT_FALSE(latin.code_of_byte(static_cast<std::uint8_t>(b)).has_value()) << b;
    EXPECT_TRUE(latin.is_c1_byte(static_cast<std::uint8_t>(b))) << b;
  }
  Charset oem = Charset::eight_bit("CP437");
  EXPECT_FALSE(oem.is_c1_byte(0x80));
  EXPECT_EQ(oem.code_of_byte(0x80), 128);
}

TEST(WindowsCharset, NoEightBitSetForOtherNames) {
  for (const char* name : {"CP932", "UTF-8", "CP65001", "CP1200", "KOI8-X", "ISO-8859-99", "cp", "",
                           "nonsense", "CP9999999"})
    EXPECT_FALSE(Charset::eight_bit(name).is_eight_bit()) << name;
}

}  // namespace
}  // namespace talvoran
