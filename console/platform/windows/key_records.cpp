// SPDX-License-Identifier: MIT
#include "console/platform/windows/key_records.h"

#include <optional>

#include "console/keys.h"
#include "console/platform/key_decoder.h"

namespace talvoran {
namespace {

std::optional<NamedKey> named_virtual_key(std::uint16_t vk) {
  if (vk >= virtual_key::f1 && vk <= virtual_key::f12)
    return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + (vk - virtual_key::f1));
  switch (vk) {
    case virtual_key::home:
      return NamedKey::home;
    case virtual_key::up:
      return NamedKey::up;
    case virtual_key::page_up:
      return NamedKey::page_up;
    case virtual_key::left:
      return NamedKey::left;
    case virtual_key::right:
      return NamedKey::right;
    case virtual_key::end:
      return NamedKey::end;
    case virtual_key::down:
      return NamedKey::down;
    case virtual_key::page_down:
      return NamedKey::page_down;
    case virtual_key::insert:
      return NamedKey::insert;
    case virtual_key::del:
      return NamedKey::del;
    case virtual_key::print_screen:
      return NamedKey::print_screen;
    case virtual_key::tab:
      return NamedKey::tab;
    case virtual_key::enter:
      return NamedKey::enter;
    case virtual_key::back:
      return NamedKey::backspace;
    case virtual_key::escape:
      return NamedKey::escape;
    default:
      return std::nullopt;
  }
}

// Keys that are never keys of their own: the modifiers and the lock keys
// (which a pause ignores), and the Windows keys.
bool silent_virtual_key(std::uint16_t vk) {
  return (vk >= virtual_key::shift && vk <= virtual_key::alt) ||
         (vk >= virtual_key::left_shift && vk <= virtual_key::right_alt) ||
         vk == virtual_key::caps_lock || vk == virtual_key::scroll_lock ||
         vk == virtual_key::num_lock || vk == virtual_key::left_windows ||
         vk == virtual_key::right_windows;
}

InputEvent unlisted() {
  return {InputEvent::Kind::key, Key{}};
}

// A character the console's layout made of the key, with the modifiers held.
// AltGr is reported as Right Alt with Left Ctrl; a key that gives a
// character with both held is a character of the layout, not a Ctrl+Alt key.
std::optional<InputEvent> character_key_event(const ConsoleKeyRecord& r, bool ctrl, bool alt) {
  char16_t ch = r.character;
  // A character of the private use area is no key, whatever terminals that
  // report keys there mean by it; the code page has none.
  if (ch >= 0xE000 && ch <= 0xF8FF) return std::nullopt;
  char32_t base = unshifted_character(r.virtual_key);
  if (ctrl && alt) {
    if (ch >= 32) return character_event(ch, 0);
    if (base != 0) return character_event(base, modifier::ctrl | modifier::alt);
    return unlisted();
  }
  if (ctrl) {
    if (ch >= 1 && ch < 32) return control_byte_event(static_cast<std::uint8_t>(ch));
    if (base != 0) return character_event(base, modifier::ctrl);
    if (ch >= 32) return character_event(ch, 0);
    return unlisted();
  }
  if (alt) {
    // Alt with the digits of the keypad composes a character, which comes
    // with the release of Alt.
    if (r.virtual_key >= virtual_key::numpad_0 && r.virtual_key <= virtual_key::numpad_9 && ch == 0)
      return std::nullopt;
    if (ch >= 32) return character_event(ch, modifier::alt);
    if (base != 0) return character_event(base, modifier::alt);
    return unlisted();
  }
  if (ch >= 32) return character_event(ch, 0);
  if (ch >= 1) return control_byte_event(static_cast<std::uint8_t>(ch));
  return unlisted();  // a dead key, keypad 5 without Num Lock, ...
}

std::optional<InputEvent> key_down_event(const ConsoleKeyRecord& r) {
  const std::uint32_t state = r.control_keys;
  bool ctrl = state & (control_key::left_ctrl | control_key::right_ctrl);
  bool alt = state & (control_key::left_alt | control_key::right_alt);
  bool shift = state & control_key::shift;
  unsigned mods =
      (shift ? modifier::shift : 0) | (ctrl ? modifier::ctrl : 0) | (alt ? modifier::alt : 0);
  std::uint16_t vk = r.virtual_key;
  if (vk == virtual_key::pause)
    return InputEvent{ctrl ? InputEvent::Kind::break_key : InputEvent::Kind::pause_key, {}};
  if (vk == virtual_key::num_lock && ctrl) return InputEvent{InputEvent::Kind::pause_key, {}};
  if (silent_virtual_key(vk)) return std::nullopt;
  if (std::optional<NamedKey> key = named_virtual_key(vk)) return named_key_event(*key, mods);
  if (vk > virtual_key::f12 && vk <= virtual_key::f24) return unlisted();
  return character_key_event(r, ctrl, alt);
}

}  // namespace

char32_t unshifted_character(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return vk;
  if (vk == virtual_key::space) return ' ';
  if (vk == virtual_key::oem_minus) return '-';
  if (vk == virtual_key::oem_plus) return '=';
  return 0;
}

bool BreakPresses::take(Way way, std::chrono::milliseconds now) {
  Unmatched& mine = unmatched_[static_cast<int>(way)];
  Unmatched& other = unmatched_[1 - static_cast<int>(way)];
  if (other.count > 0 && now - other.last <= kSamePress) {
    --other.count;
    return false;
  }
  other.count = 0;  // too old to be this press's other report
  mine.count = (mine.count > 0 && now - mine.last <= kSamePress ? mine.count : 0) + 1;
  mine.last = now;
  return true;
}

void ConsoleKeyReader::take_control_break(std::vector<InputEvent>& events,
                                          std::chrono::milliseconds now) {
  if (breaks_.take(BreakPresses::Way::control_event, now))
    events.push_back({InputEvent::Kind::break_key, {}});
}

void ConsoleKeyReader::take(const ConsoleKeyRecord& r, std::vector<InputEvent>& events,
                            std::chrono::milliseconds now) {
  if (r.key_down && r.virtual_key == virtual_key::cancel) {
    // Ctrl+Break as a key: where the console host sends no control event
    // for it, or sends both.
    for (int n = r.repeat_count > 0 ? r.repeat_count : 1; n > 0; --n)
      if (breaks_.take(BreakPresses::Way::key_record, now))
        events.push_back({InputEvent::Kind::break_key, {}});
    return;
  }
  std::optional<InputEvent> event;
  if (r.key_down) {
    if (r.virtual_key == virtual_key::print_screen) print_screen_down_ = true;
    event = key_down_event(r);
  } else if (r.virtual_key == virtual_key::alt && r.character != 0) {
    // The character composed with Alt on the keypad.
    ConsoleKeyRecord composed = r;
    composed.control_keys = 0;
    event = character_key_event(composed, false, false);
  } else if (r.virtual_key == virtual_key::print_screen && !print_screen_down_) {
    // The system takes the press of PrtSc for itself and lets only its
    // release reach the console.
    ConsoleKeyRecord pressed = r;
    pressed.key_down = true;
    event = key_down_event(pressed);
  } else if (r.virtual_key == virtual_key::print_screen) {
    print_screen_down_ = false;
  }
  if (!event) return;
  for (int n = r.repeat_count > 0 ? r.repeat_count : 1; n > 0; --n) events.push_back(*event);
}

}  // namespace talvoran
