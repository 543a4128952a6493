// SPDX-License-Identifier: MIT
// The plain xterm / ECMA-48 set, on every system.
#include <iterator>

#include "console/platform/terminal_capabilities.h"

namespace talvoran {
namespace {

// What an xterm and most terminals after it understand; ECMA-48 but for the
// DEC private modes of the cursor and the margins.
constexpr const char* kFallback[] = {
    "\x1b[?25l",
    "\x1b[?12l\x1b[?25h",
    "\x1b[?12;25h",
    "\x1b[%p1%d q",
    "\a",
    "\x1b[?7l",
    "\x1b[?7h",
    "\x1b[m",
    "\x1b[H\x1b[2J",
    "\x1b[%i%p1%d;%p2%dH",
    "\x1b[%p1%dC",
    "\r",
    "\x1b[%i%p1%d;%p2%dr",
    "\n",
    "\x1b[%p1%dS",
    "\x1b[%p1%dX",
    "\x1b[3%p1%dm",
    "\x1b[4%p1%dm",
    "\x1b[1m",
    "\x1b[5m",
    "\x1b[7m",
    "\x1b[?1h\x1b=",
    "\x1b[?1l\x1b>",
    "\x1b[0 q",
    "",  // the cursor's colour is set through terminfo only
    "",
    "\x1b[@",
    "\x1b[%p1%d@",
    "\x1b[4h",
    "\x1b[4l",
};
static_assert(std::size(kFallback) == static_cast<std::size_t>(TermString::count));

}  // namespace

TerminalCapabilities fallback_capabilities() {
  TerminalCapabilities caps;
  for (std::size_t i = 0; i < caps.strings.size(); ++i) caps.strings[i] = kFallback[i];
  caps.colours = 8;
  caps.back_colour_erase = true;
  caps.auto_margins = true;
  caps.late_wrap = true;
  caps.source = "ECMA-48 fallback";
  return caps;
}

}  // namespace talvoran
