// SPDX-License-Identifier: MIT
// Keys as the console knows them: a character byte, or a special key with its
// PC extended code, or a key the console has no code for (discarded when
// polled). The terminal layer turns key presses into these with the helpers
// below, so the table of codes lives in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// Whether the key has a key text: a special key, or a character but 253.
constexpr bool has_key_text(const Key& key) {
  return key.kind == Key::Kind::special ||
         (key.kind == Key::Kind::character && key.code != kDiscardedCharacter);
}

// The key text of poll_key: "" for a discarded key, one byte for a character,
// 0 and the code for a special key. Held by value in a few bytes, so that
// taking a key builds no string; it reads as a string_view, and turns into a
// std::string where the program keeps it (KEY).
class KeyText {
 public:
  constexpr KeyText() = default;
  constexpr explicit KeyText(const Key& key) {
    if (!has_key_text(key)) return;
    if (key.kind == Key::Kind::special) {
      bytes_[0] = '\0';
      bytes_[1] = static_cast<char>(key.code);
      size_ = 2;
    } else {
      bytes_[0] = static_cast<char>(key.code);
      size_ = 1;
    }
  }

  constexpr std::string_view view() const { return {bytes_, size_}; }
  constexpr operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  constexpr bool empty() const { return size_ == 0; }
  constexpr std::size_t size() const { return size_; }
  constexpr char back() const { return bytes_[size_ - 1]; }

  friend constexpr bool operator==(const KeyText& a, std::string_view b) { return a.view() == b; }

 private:
  char bytes_[2] = {};
  std::uint8_t size_ = 0;
};

inline KeyText key_text(const Key& key) {
  return KeyText(key);
}

}  // namespace talvoran
