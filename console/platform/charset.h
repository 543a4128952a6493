// SPDX-License-Identifier: MIT
// How the terminal's characters are encoded: UTF-8; an 8-bit code set
// (ISO-8859-1, KOI8-R, CP850, ...) whose characters are matched with the
// code page through the system's conversions (iconv on POSIX); or plain
// ASCII. On POSIX the locale's code set says which, on Windows the
// console's code page. The display draws codes through it, and the key
// decoder reads typed bytes through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoran {

class Charset {
 public:
  static Charset utf8();
  static Charset ascii();
  // The 8-bit code set of that name (as nl_langinfo(CODESET) gives it, or
  // a Windows code page: "CP850", "windows-1252"); ascii() when the system
  // does not know it or it is not an ASCII-based code set of one byte per
  // character.
  static Charset eight_bit(const char* codeset);
  // The code set of the environment's locale (LC_ALL, LC_CTYPE, LANG) on
  // POSIX, the console output's code page on Windows; the program's own
  // locale is left as it is.
  static Charset of_environment();

  bool is_utf8() const { return kind_ == Kind::utf8; }
  bool is_eight_bit() const { return kind_ == Kind::eight_bit; }

  // The bytes that draw a code: its symbol in UTF-8, the code set's byte for
  // it, or a printable ASCII stand-in. Never a control byte, never empty.
  std::string_view glyph(std::uint8_t code) const;
  // The code of a byte from 128 up typed in an 8-bit code set, when the code
  // page has its character.
  std::optional<std::uint8_t> code_of_byte(std::uint8_t byte) const;
  // Whether a byte from 0x80 to 0x9F typed outside UTF-8 is a C1 control
  // code, not a character of the code set (KOI8-R has characters there):
  // a key with the eighth bit set, as xterm's Alt sends it.
  bool is_c1_byte(std::uint8_t byte) const {
    return byte >= 0x80 && byte < 0xA0 && kind_ != Kind::utf8 && !character_c1_[byte - 0x80];
  }

 private:
  enum class Kind : unsigned char { utf8, eight_bit, ascii };
  explicit Charset(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::array<char, 256> glyph_bytes_{};         // eight_bit: one byte per code
  std::array<std::uint8_t, 128> byte_codes_{};  // eight_bit: code of byte 128 + i, 0: none
  std::array<bool, 32> character_c1_{};         // eight_bit: byte 128 + i is a character
};

}  // namespace talvoran
