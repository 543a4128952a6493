// SPDX-License-Identifier: MIT
// Keys as the console knows them: a character byte, or a special key with its
// PC extended code, or a key the console has no code for (discarded when
// polled). The terminal layer turns key presses into these with the helpers
// below, so the table of codes lives in one place.
#pragma once

#include <cstdint>
#include <string>

namespace talvoran {

struct Key {
  enum class Kind : std::uint8_t { character, special, unlisted };
  Kind kind = Kind::unlisted;
  std::uint8_t code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

// Named keys that may carry modifiers.
enum class NamedKey : std::uint8_t {
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  home,
  up,
  page_up,
  left,
  right,
  end,
  down,
  page_down,
  insert,
  del,
  print_screen,
  tab,
  enter,
  backspace,
  escape,
};

namespace modifier {
inline constexpr unsigned shift = 1;
inline constexpr unsigned alt = 2;
inline constexpr unsigned ctrl = 4;
}  // namespace modifier

inline constexpr std::uint8_t kPrintScreenCode = 114;  // Ctrl+PrtSc, the echo key
inline constexpr std::uint8_t kDiscardedCharacter = 253;
// Ctrl+2, the key that gives the character 0 (terminals send the byte 0).
inline constexpr Key kCtrl2Key{Key::Kind::special, 3};

inline Key character_key(std::uint8_t byte) {
  return {Key::Kind::character, byte};
}

// A named key with modifiers (a set of modifier:: bits): a character for the
// plain Tab, Enter, Backspace and Esc (and Ctrl+Enter, which gives 10), a
// special key where the PC keyboard has a code for the combination, else
// unlisted.
Key named_key(NamedKey key, unsigned modifiers);

// Alt held with a character key (letters in either case, digits, minus,
// equals); other characters with Alt are unlisted.
Key alt_character_key(std::uint8_t byte);

// The key text of poll_key: "" for a discarded key, one byte for a character,
// 0 and the code for a special key.
std::string key_text(const Key& key);
// Whether key_text(key) is not empty.
inline bool has_key_text(const Key& key) {
  return key.kind == Key::Kind::special ||
         (key.kind == Key::Kind::character && key.code != kDiscardedCharacter);
}

}  // namespace talvoran
