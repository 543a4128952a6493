// SPDX-License-Identifier: MIT
#include "console/keys.h"

#include <string_view>

namespace talvoran {
namespace {

// Turns a key press into the code the console knows it by, or into an unlisted key when the
// combination has none. Function keys, Alt with digits and Alt with letters have codes that run in
// sequence, so these are calculated, while the cursor block is looked up in a table. No state is
// kept: the result depends on the key and its modifiers alone.
Key special(std::uint8_t code) {
  return {Key::Kind::special, code};
}
constexpr Key kUnlisted{};

Key function_key(int n, unsigned modifiers) {  // n = 1..12
  // Codes per modifier for F1-F10 and for F11-F12.
  if (n <= 10) {
    // The whole modifier set has to match, so Shift and Ctrl together give no code. F3 alone is 58
    // + 3 = 61, with Shift 86.
    switch (modifiers) {
      case 0:
        return special(static_cast<std::uint8_t>(58 + n));
      case modifier::shift:
        return special(static_cast<std::uint8_t>(83 + n));
      case modifier::ctrl:
        return special(static_cast<std::uint8_t>(93 + n));
      case modifier::alt:
        return special(static_cast<std::uint8_t>(103 + n));
      default:
        return kUnlisted;
    }
  }
  int k = n - 11;
  switch (modifiers) {
    case 0:
      return special(static_cast<std::uint8_t>(133 + k));
    case modifier::shift:
      return special(static_cast<std::uint8_t>(135 + k));
    case modifier::ctrl:
      return special(static_cast<std::uint8_t>(137 + k));
    case modifier::alt:
      return special(static_cast<std::uint8_t>(139 + k));
    default:
      return kUnlisted;
  }
}

}  // namespace

Key named_key(NamedKey key, unsigned modifiers) {
  auto index = static_cast<int>(key);
  // Relies on f1 to f12 being the first values of NamedKey, in order: f1 has index 0 and becomes n
  // = 1.
  if (key <= NamedKey::f12) return function_key(index + 1, modifiers);
  // Keys of the cursor block: plain code, and the Ctrl code where one exists.
  struct Codes {
    std::uint8_t plain, ctrl;
  };
  // Rows stand in the order of NamedKey from home to del, as the index is taken from it. A ctrl of
  // 0 means no code with Ctrl.
  static constexpr Codes kCursorBlock[] = {
      {71, 119},  // home
      {72, 0},    // up
      {73, 132},  // page up
      {75, 115},  // left
      {77, 116},  // right
      {79, 117},  // end
      {80, 0},    // down
      {81, 118},  // page down
      {82, 0},    // insert
      {83, 0},    // delete
  };
  // Every name after del returns from this switch, so none of them can index past the end of the
  // table.
  switch (key) {
    case NamedKey::print_screen:
      return modifiers == modifier::ctrl ? special(kPrintScreenCode) : kUnlisted;
    case NamedKey::tab:
      if (modifiers == 0) return character_key(9);
      return modifiers == modifier::shift ? special(15) : kUnlisted;
    case NamedKey::enter:
      if (modifiers == 0) return character_key(13);
      return modifiers == modifier::ctrl ? character_key(10) : kUnlisted;
    case NamedKey::backspace:
      return modifiers == 0 ? character_key(8) : kUnlisted;
    case NamedKey::escape:
      return modifiers == 0 ? character_key(27) : kUnlisted;
    default:
      break;
  }
  const Codes& codes = kCursorBlock[index - static_cast<int>(NamedKey::home)];
  // Shift on the cursor block gives the same codes as the keys alone.
  if ((modifiers & ~modifier::shift) == 0) return special(codes.plain);
  // Shift is ignored here too: Ctrl+Shift+Left gives 115. Ctrl+Up has no code, and Alt with these
  // keys matches neither test.
  if ((modifiers & ~modifier::shift) == modifier::ctrl && codes.ctrl != 0)
    return special(codes.ctrl);
  return kUnlisted;
}

Key alt_character_key(std::uint8_t byte) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<std::uint8_t>(byte - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    auto at = kRows[r].find(static_cast<char>(byte));
    // The place in the row is added to the row's first code: S is at 1 in the second row, so 30 +
    // 1 = 31.
    if (at != std::string_view::npos) return special(static_cast<std::uint8_t>(kRowStart[r] + at));
  }
  if (byte >= '1' && byte <= '9') return special(static_cast<std::uint8_t>(120 + byte - '1'));
  if (byte == '0') return special(129);
  if (byte == '-') return special(130);
  if (byte == '=') return special(131);
  return kUnlisted;
}

}  // namespace talvoran
