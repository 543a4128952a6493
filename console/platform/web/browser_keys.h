// SPDX-License-Identifier: MIT
// Keys from a browser's key events. KeyboardEvent.keyCode is the Windows
// virtual key, so a key event becomes the record that the Windows console
// would report for the same key (the character as the console gives it with
// Ctrl and Alt held) and goes through the Windows layer's reading of key
// records, and so through the key tables that every system shares. The
// browser's own ways are made good first: Firefox's codes for minus, equals
// and semicolon, and the Cancel key that Ctrl+Pause (Break) reports. Pure:
// every system's tests check it.
#pragma once

#include <cstdint>
#include <vector>

#include "console/key_source.h"
#include "console/platform/windows/key_records.h"

namespace talvoran {

struct BrowserKey {
  bool down = true;
  std::uint16_t key_code = 0;  // KeyboardEvent.keyCode; 0 for a character typed by other means
  char32_t character = 0;      // the one character KeyboardEvent.key names, 0 for none
  bool ctrl = false, alt = false, shift = false;
};

// The record the Windows console reports for the same key.
ConsoleKeyRecord console_record(const BrowserKey& key);

class BrowserKeyReader {
 public:
  // Appends the events of one key event: none for a modifier alone or a
  // release, the break for Ctrl+Pause.
  void take(const BrowserKey& key, std::vector<InputEvent>& events);

 private:
  ConsoleKeyReader records_;
};

}  // namespace talvoran
