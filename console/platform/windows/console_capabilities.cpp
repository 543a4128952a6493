// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_capabilities.h"

namespace talvoran {

TerminalCapabilities console_capabilities() {
  TerminalCapabilities caps = fallback_capabilities();
  caps.source = "the Windows console's virtual-terminal sequences (ECMA-48)";
  // Keys come as input records, which no keypad mode changes: the keypad
  // transmit mode is read only with virtual-terminal input, which the run
  // leaves off.
  caps.get(TermString::keypad_on).clear();
  caps.get(TermString::keypad_off).clear();
  // Showing the cursor leaves its blinking alone: the run's two shapes
  // blink by themselves, and the hand back's user shape (DECSCUSR 0) is
  // the console's own; a "blinking off" sent with it would leave a cursor
  // that blinked before the run steady after it.
  caps.get(TermString::show_cursor) = "\x1b[?25h";
  return caps;
}

}  // namespace talvoran
