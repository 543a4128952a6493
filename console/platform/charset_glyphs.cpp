// SPDX-License-Identifier: MIT
// What a charset draws and reads, on every system; finding the charset of
// the environment is each system's own.
#include "console/platform/charset.h"
#include "console/platform/cp437.h"

namespace talvoran {

Charset Charset::utf8() {
  return Charset(Kind::utf8);
}
Charset Charset::ascii() {
  return Charset(Kind::ascii);
}

std::string_view Charset::glyph(std::uint8_t code) const {
  if (kind_ == Kind::eight_bit) return {&glyph_bytes_[code], 1};
  return cp437_glyph(code, kind_ == Kind::utf8);
}

std::optional<std::uint8_t> Charset::code_of_byte(std::uint8_t byte) const {
  if (kind_ != Kind::eight_bit || byte < 0x80 || byte_codes_[byte - 0x80] == 0) return std::nullopt;
  return byte_codes_[byte - 0x80];
}

}  // namespace talvoran
