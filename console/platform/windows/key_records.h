// SPDX-License-Identifier: MIT
// Keys from the Windows console's input records. The console reports key
// presses, not bytes: each key event carries the virtual key, the character
// the keyboard layout makes of it, and the state of the modifier keys, and
// becomes the console's input events through the key tables that every
// system shares (named keys, Alt with a character, the control bytes).
// Pure, and free of the Windows headers, so that every system's tests check
// it; the fields and values are those of KEY_EVENT_RECORD.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "console/key_source.h"

namespace talvoran {

struct ConsoleKeyRecord {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;  // uChar.UnicodeChar: 0 when the key makes none
  std::uint32_t control_keys = 0;
};

// dwControlKeyState.
namespace control_key {
inline constexpr std::uint32_t right_alt = 0x0001, left_alt = 0x0002, right_ctrl = 0x0004,
                               left_ctrl = 0x0008, shift = 0x0010, enhanced = 0x0100;
}

// The virtual keys the tables name.
namespace virtual_key {
inline constexpr std::uint16_t cancel = 0x03, back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10,
                               control = 0x11, alt = 0x12, pause = 0x13, caps_lock = 0x14,
                               escape = 0x1B, space = 0x20, page_up = 0x21, page_down = 0x22,
                               end = 0x23, home = 0x24, left = 0x25, up = 0x26, right = 0x27,
                               down = 0x28, print_screen = 0x2C, insert = 0x2D, del = 0x2E,
                               left_windows = 0x5B, right_windows = 0x5C, numpad_0 = 0x60,
                               numpad_9 = 0x69, f1 = 0x70, f12 = 0x7B, f24 = 0x87, num_lock = 0x90,
                               scroll_lock = 0x91, left_shift = 0xA0, right_alt = 0xA5,
                               oem_plus = 0xBB, oem_minus = 0xBD;
}

// The character of a key as unshifted on a US layout, which the console
// falls back on where the layout gives no character with Ctrl or Alt held:
// letters, digits, the space bar, minus and equals; 0 for any other key.
char32_t unshifted_character(std::uint16_t vk);

// Ctrl+Break reaches the program as the console's control event, as a key
// record (VK_CANCEL), or as both, depending on the console host. A break
// that comes one way within a second of an unmatched one that came the
// other way is the same press, reported twice: it is not taken again (a
// second break would end the run that the first only resumed from a pause).
class BreakPresses {
 public:
  enum class Way : unsigned char { control_event, key_record };
  static constexpr std::chrono::milliseconds kSamePress{1000};
  // Whether a break that came this way at `now` is a press of its own.
  bool take(Way way, std::chrono::milliseconds now);

 private:
  struct Unmatched {
    int count = 0;
    std::chrono::milliseconds last{};
  };
  Unmatched unmatched_[2];
};

class ConsoleKeyReader {
 public:
  // Appends the events of one key event record: none for a modifier or
  // lock key alone, the event once for each repeat of the key otherwise.
  // `now` is the time the record is read, on any clock the caller keeps.
  void take(const ConsoleKeyRecord& record, std::vector<InputEvent>& events,
            std::chrono::milliseconds now = {});
  // Appends the break of a control event that the console's handler
  // reported, unless a key record has already brought that press.
  void take_control_break(std::vector<InputEvent>& events, std::chrono::milliseconds now);

 private:
  bool print_screen_down_ = false;
  BreakPresses breaks_;
};

}  // namespace talvoran
