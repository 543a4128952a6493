// SPDX-License-Identifier: MIT
// The control strings of the Windows console: the ECMA-48 set, which its
// virtual-terminal processing reads, less what the console does otherwise
// or not at all. Pure, so that every system's tests check it.
#pragma once

#include "console/platform/terminal_capabilities.h"

namespace talvoran {

TerminalCapabilities console_capabilities();

}  // namespace talvoran
