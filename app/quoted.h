// SPDX-License-Identifier: MIT
// A text given to the program, as a message shows it: in single quotes, with
// every byte outside printable ASCII (and the backslash) written as \xHH, so
// that no byte of it can reach a terminal as a control, and cut short after
// kShownLength bytes.
#pragma once

#include <string>
#include <string_view>

namespace talvoran {

inline constexpr std::size_t kShownLength = 40;

inline std::string quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "'";
  for (unsigned char ch : text.substr(0, kShownLength)) {
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      out += static_cast<char>(ch);
    } else {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  out += '\'';
  if (text.size() > kShownLength) out += "...";
  return out;
}

}  // namespace talvoran
