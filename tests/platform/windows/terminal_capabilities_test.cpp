// SPDX-License-Identifier: MIT
#include "console/platform/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace talvoran {
namespace {

// Checks the exact bytes that capability strings expand to, first with the set read from the
// platform and then with strings put in by hand to exercise the expansion itself. Positions go in
// counted from zero and come out counted from one, so row 2, column 4 gives 3;5, while repeat
// counts such as 7 pass through unchanged.
TEST(WindowsConsoleCapabilities, TheEcma48SetWithItsParametersFilledIn) {
  TerminalCapabilities caps = read_terminal_capabilities();
  EXPECT_EQ(caps.format(TermString::move_to, 2, 4), "\x1b[3;5H");
  EXPECT_EQ(caps.format(TermString::scroll_region, 0, 23), "\x1b[1;24r");
  EXPECT_EQ(caps.format(TermString::move_right, 7), "\x1b[7C");
  EXPECT_EQ(caps.format(TermString::scroll_up, 3), "\x1b[3S");
  EXPECT_EQ(caps.format(TermString::erase_cells, 12), "\x1b[12X");
  EXPECT_EQ(caps.format(TermString::cursor_style, 0), "\x1b[0 q");
  EXPECT_EQ(caps.format(TermString::foreground, 1), "\x1b[31m");
  EXPECT_EQ(caps.format(TermString::background, 7), "\x1b[47m");
  EXPECT_EQ(caps.format(TermString::hide_cursor), "\x1b[?25l");
  EXPECT_EQ(caps.format(TermString::erase_display), "\x1b[H\x1b[2J");
}

// Parameters go through a stack: %p2 then %p1 pushes 5 then 4, and each %d pops the top, giving
// 45. A form that can't be expanded makes the whole result empty, so not even the escape prefix
// before it is output.
TEST(WindowsConsoleCapabilities, APercentSignAndFormsOfNoUseHere) {
  TerminalCapabilities caps;
  caps.get(TermString::move_right) = "100%% %p2%p1%d%d";
  EXPECT_EQ(caps.format(TermString::move_right, 4, 5), "100% 45");
  caps.get(TermString::move_right) = "\x1b[%p1%{1}%+%dC";
  EXPECT_EQ(caps.format(TermString::move_right, 4), "");
  caps.get(TermString::move_right) = "\x1b[%dC";  // nothing pushed
  EXPECT_EQ(caps.format(TermString::move_right, 4), "");
  caps.get(TermString::move_right) = "\x1b[%";
  EXPECT_EQ(caps.format(TermString::move_right, 4), "");
}

}  // namespace
}  // namespace talvoran
