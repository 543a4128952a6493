// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_capabilities.h"

#include <gtest/gtest.h>

#include <string>

#include "console/platform/terminal_display.h"

namespace talvoran {
namespace {

// Everything a run on the Windows console writes: the grid, the cursor in
// both shapes, the notice of a small window and the grid again, the end.
std::string bytes_of_a_run(const TerminalCapabilities& caps) {
  std::string written;
  TerminalSize size;
  TerminalDisplay display(
      caps, Charset::utf8(), [&](std::string_view bytes) { written += bytes; },
      [&] { return size; });
  ScreenState screen;
  clear_screen(screen);
  print_text(screen, "Grid square");
  show_cursor(screen, CursorShape::normal);
  display.update(screen);
  show_cursor(screen, CursorShape::insert);
  display.update(screen);
  size = {20, 60};
  display.repaint();
  display.update(screen);
  size = {30, 100};
  display.repaint();
  display.update(screen);
  display.finish(screen);
  return written;
}

TEST(WindowsConsoleCapabilities, NoKeypadModeWhichTheConsolesKeyRecordsIgnore) {
  TerminalCapabilities caps = console_capabilities();
  for (const std::string& bytes : {bytes_of_a_run(caps), hand_back_bytes(caps)}) {
    for (const char* keypad : {"\x1b[?1h", "\x1b[?1l", "\x1b=", "\x1b>"})
      EXPECT_EQ(bytes.find(keypad), std::string::npos) << testing::PrintToString(keypad);
  }
  // What the console does read is there: the grid, the cursor's shapes, the
  // hand back of its own shape.
  std::string run = bytes_of_a_run(caps);
  EXPECT_NE(run.find("Grid square"), std::string::npos);
  EXPECT_NE(run.find("\x1b[1 q"), std::string::npos);
  EXPECT_NE(run.find("\x1b[0 q"), std::string::npos);
}

// The hand back, whole: the cursor shown, automatic margins on, the cursor
// in the console's own shape, attributes off; its blinking is never turned
// off, in the run or after it.
TEST(WindowsConsoleCapabilities, TheCursorIsHandedBackAsFoundWithItsBlinking) {
  TerminalCapabilities caps = console_capabilities();
  EXPECT_EQ(hand_back_bytes(caps), "\x1b[?25h\x1b[?7h\x1b[0 q\x1b[m");
  EXPECT_EQ(bytes_of_a_run(caps).find("\x1b[?12l"), std::string::npos);
}

}  // namespace
}  // namespace talvoran
