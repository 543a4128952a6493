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
  return caps;
}

}  // namespace talvoran
