// SPDX-License-Identifier: MIT
#include "console/platform/web/browser_keys.h"

namespace talvoran {
namespace {

// Firefox's codes for three keys that every other browser reports by their
// Windows virtual keys.
constexpr std::uint16_t kFirefoxSemicolon = 59, kFirefoxEquals = 61, kFirefoxMinus = 173;
constexpr std::uint16_t kOemSemicolon = 0xBA;
// What Ctrl+Pause is reported as: the Break key.
constexpr std::uint16_t kCancel = 0x03;
// Modifier keys the Windows console has no code for: Firefox's Meta, and
// AltGr as Linux reports it.
constexpr std::uint16_t kFirefoxMeta = 224, kAltGraph = 225;

std::uint16_t windows_key_code(std::uint16_t code) {
  switch (code) {
    case kFirefoxSemicolon:
      return kOemSemicolon;
    case kFirefoxEquals:
      return virtual_key::oem_plus;
    case kFirefoxMinus:
      return virtual_key::oem_minus;
    default:
      return code;
  }
}

char32_t lower_case(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The control byte that Ctrl gives with a character the console makes one
// of (the letters it finds by their key): Ctrl+@ 0, Ctrl+[ Esc, Ctrl+\,
// Ctrl+], Ctrl+^ and Ctrl+_.
char32_t control_character(char32_t c) {
  switch (c) {
    case '@':
      return 0;
    case '[':
    case '\\':
    case ']':
    case '^':
    case '_':
      return c & 0x1F;
    default:
      return c;
  }
}

}  // namespace

ConsoleKeyRecord console_record(const BrowserKey& key) {
  ConsoleKeyRecord record;
  record.key_down = key.down;
  record.virtual_key = windows_key_code(key.key_code);
  char32_t c = key.character > 0xFFFF ? 0 : key.character;  // no code page has one
  if (key.ctrl && !key.alt) {
    c = control_character(c);
  } else if (key.ctrl && key.alt && c != 0 &&
             lower_case(c) == unshifted_character(record.virtual_key)) {
    // The browser names the key's own character where the console gives none
    // with Ctrl+Alt; a character of the layout's AltGr stays.
    c = 0;
  }
  record.character = static_cast<char16_t>(c);
  record.control_keys = (key.ctrl ? control_key::left_ctrl : 0) |
                        (key.alt ? control_key::left_alt : 0) |
                        (key.shift ? control_key::shift : 0);
  return record;
}

void BrowserKeyReader::take(const BrowserKey& key, std::vector<InputEvent>& events) {
  if (windows_key_code(key.key_code) == kCancel) {
    if (key.down) events.push_back({InputEvent::Kind::break_key, {}});
    return;
  }
  if (key.key_code == kFirefoxMeta || key.key_code == kAltGraph) return;
  records_.take(console_record(key), events);
}

}  // namespace talvoran
