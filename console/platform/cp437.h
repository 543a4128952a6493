// SPDX-License-Identifier: MIT
// The standard PC character set (code page 437): the symbol of each of the
// 256 codes, as text for the terminal, and the code of a typed character.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoran {

// The Unicode code point of the symbol a PC screen shows for a code; code 0
// shows as a blank.
char32_t cp437_code_point(std::uint8_t code);

// The bytes that draw a code on the terminal: its symbol in UTF-8, or a
// printable ASCII stand-in when the terminal's codeset is not UTF-8. Never a
// control byte, never empty.
std::string_view cp437_glyph(std::uint8_t code, bool utf8);

// The code of the character with this code point, if the set has one. Besides
// the symbols of the table, a few look-alikes typed on other keyboards (Greek
// beta for the sharp s, micro sign for mu, ...) give the same code.
std::optional<std::uint8_t> cp437_code(char32_t code_point);

}  // namespace talvoran
