// SPDX-License-Identifier: MIT
// The printer echo of a run on a terminal, on a machine without a printer:
// the echo key at the menu, then the first printed text fails with "Device
// I/O error", the report ends the run and the terminal is handed back.
#include <gtest/gtest.h>
#include <unistd.h>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

TEST(PrinterEcho, WithoutAPrinterTheFirstCopyEndsTheRunWithDeviceIoError) {
  for (const char* device : {"/dev/usb/lp0", "/dev/lp0"})
    if (::access(device, F_OK) == 0) GTEST_SKIP() << device << " exists";
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("\x1b\x10");  // Ctrl+Alt+P, the echo key
  term.send("l");
  std::vector<Row> rows = {
      {1, "LAT/LON"},
      {2, "Device I/O error in line No line number in module BREMKO   at address 0020:0002"},
      {4, "Hit any key to return to system"},
  };
  ASSERT_TRUE(wait_for_rows(term, rows)) << term.screen_dump();
  ASSERT_TRUE(key_wait_holds(term));
  term.send("k");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
}

}  // namespace
}  // namespace talvoran::e2e
