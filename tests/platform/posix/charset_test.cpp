// SPDX-License-Identifier: MIT
#include "console/platform/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoran {
namespace {

// Checks both directions of the mapping separately: glyph() turns a console code into the byte to
// show, and code_of_byte() turns a typed byte back into a code. Code 130 shows as 0xe9, and 0xe9
// reads as 130.
TEST(Charset, Latin1ShowsAndReadsTheCharactersItHas) {
  Charset latin1 = Charset::eight_bit("ISO-8859-1");
  ASSERT_TRUE(latin1.is_eight_bit());
  struct Glyph {
    // An int, so that a failure prints the code as a number; a std::uint8_t would print as a
    // character.
    int code;
    const char* shown;
  };
  const Glyph glyphs[] = {
      {130, "\xe9"},
      {142, "\xc4"},
      {225, "\xdf"},
      {248, "\xb0"},
      {171, "\xbd"},
      {20, "\xb6"},
      {21, "\xa7"},
      {'A', "A"},
      {0, " "},
      // Not in the code set: the ASCII stand-ins.
      {201, "+"},
      {1, "o"},
      {127, "^"},
      {176, "#"},
  };
  for (const Glyph& g : glyphs)
    EXPECT_EQ(latin1.glyph(static_cast<std::uint8_t>(g.code)), g.shown) << g.code;

  struct Typed {
    int byte;
    std::optional<std::uint8_t> code;
  };
  const Typed typed[] = {
      {0xe9, 130},          {0xc4, 142}, {0xdf, 225},
      {0xb5, 230},          {0xb6, 20},  {0xa4, std::nullopt},  // the currency sign: no code
      {0x85, std::nullopt},                                     // a C1 control
  };
  for (const Typed& t : typed)
    EXPECT_EQ(latin1.code_of_byte(static_cast<std::uint8_t>(t.byte)), t.code) << t.byte;
}

// An 8-bit terminal takes 128 to 159 as C1 controls: no glyph is one of
// them, nor a C0 control or DEL.
TEST(Charset, NoGlyphOfAnEightBitSetIsAControlByte) {
  for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252"}) {
    Charset set = Charset::eight_bit(codeset);
    ASSERT_TRUE(set.is_eight_bit()) << codeset;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
      std::string_view glyph = set.glyph(static_cast<std::uint8_t>(code));
      ASSERT_EQ(glyph.size(), 1u) << codeset << " " << code;
      // Where plain char is signed, 0xe9 would be negative and fail the comparison with 0x20.
      auto byte = static_cast<unsigned char>(glyph[0]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7f && (byte < 0x80 || byte >= 0xa0))
          << codeset << " " << code;
    }
  }
}

// Plain ASCII, a multibyte set, an EBCDIC set and an unknown name all give the same fallback,
// where code 130 shows as "e", not as an accented byte.
TEST(Charset, WhatIsNotAnAsciiBasedEightBitSetIsAscii) {
  for (const char* codeset : {"ANSI_X3.4-1968", "EUC-JP", "IBM037", "NO-SUCH-CODESET"}) {
    Charset set = Charset::eight_bit(codeset);
    EXPECT_FALSE(set.is_eight_bit()) << codeset;
    EXPECT_FALSE(set.is_utf8()) << codeset;
    EXPECT_EQ(set.glyph(130), "e") << codeset;
  }
}

}  // namespace
}  // namespace talvoran
