// SPDX-License-Identifier: MIT
// Events from outside the program: the terminal changing size, and a signal
// that ends the process. The grid is drawn afresh at the new size, and the
// terminal is handed back even on a way out that skips the normal end.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

TEST(TerminalEvents, GrowingTheTerminalShowsTheWholeGrid) {
  PtyTerminal term({.rows = 20, .columns = 60});
  ASSERT_TRUE(term.wait_for_screen(
      [&] { return term.row_text(1).find("too small") != std::string::npos; }));
  term.send("l\r\r");
  term.settle();
  term.resize(30, 100);
  std::vector<Row> rows = position_screen_rows("", "", "JJ00AA");
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  for (int row = 1; row <= 30; ++row)
    EXPECT_EQ(term.text(row, 81, 20), std::string(20, ' ')) << row;
  EXPECT_EQ(term.row_text(26), "");
  term.send("k");
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
}

// A termination signal while the cursor is hidden, after the prompt had
// changed its shape: raw mode is undone and the cursor shown again in the
// shape the terminal had at start.
TEST(TerminalEvents, TerminationSignalHandsTheTerminalBack) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  CursorShape at_start = term.cursor_shape();
  term.send("l");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << term.screen_dump();
  ASSERT_NE(term.cursor_shape(), at_start);
  term.send("\r\r");
  ASSERT_TRUE(term.wait_for_text(24, 1, "< Press a key to continue >")) << term.screen_dump();
  ASSERT_FALSE(term.cursor_visible());
  ASSERT_FALSE(term.termios_restored());
  term.signal(SIGTERM);
  ASSERT_TRUE(term.wait_until([&] { return term.exited(); })) << term.screen_dump();
  EXPECT_TRUE(term.termios_restored());
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.cursor_shape(), at_start);
  EXPECT_EQ(term.row_text(8), "Grid square = JJ00AA");
}

// At the menu the cursor is hidden, and a terminating signal still leaves
// the terminal's cursor where the model's stands, on row 7 as Q does: the
// shell's next line goes there and nothing scrolls away.
TEST(TerminalEvents, TerminationSignalLeavesTheCursorWhereTheOutputLeftIt) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.signal(SIGTERM);
  ASSERT_TRUE(term.wait_until([&] { return term.exited(); })) << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 7);
  EXPECT_EQ(term.cursor_column(), 1);
  term.write_as_next_program("Terminated\n");
  EXPECT_TRUE(term.wait_for_text(7, 1, "Terminated")) << term.screen_dump();
  EXPECT_EQ(term.lines_scrolled_off(), 0);
  EXPECT_EQ(term.row_text(1), kMenuRows[0].text);
}

// A terminal that takes no output holds back every write of the program,
// but not a terminating signal: the hand back writes what fits, waiting a
// moment at most, restores the settings and the run ends.
class StalledTerminalTest : public testing::TestWithParam<int> {};

TEST_P(StalledTerminalTest, ATerminatingSignalStillEndsTheRun) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.stop_output();
  term.send("l");
  term.signal(GetParam());
  EXPECT_TRUE(term.wait_until([&] { return term.exited(); }));
  EXPECT_EQ(term.exit_signal(), GetParam());
  EXPECT_TRUE(term.termios_restored());
  term.start_output();
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalTest, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// With SIGHUP ignored, a terminal that goes away during a pause is an input
// that has ended: the run ends, as it does at the menu, instead of standing
// still in the pause for ever. Its last writes (the hand back) find no
// terminal, which makes the exit status 1.
TEST(TerminalEvents, TheTerminalGoingAwayDuringAPauseEndsTheRun) {
  PtyTerminal term({.ignored_signals = {SIGHUP}});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("\x1b\x13");  // Ctrl+Alt+S, the pause
  term.settle();
  ASSERT_FALSE(term.exited());
  term.hang_up();
  EXPECT_EQ(term.wait_for_exit(), 1);
}

// Under nohup, trap '' or as a background job of a shell without job
// control, the signal is ignored when the run starts, and stays ignored:
// the run neither ends nor breaks, and the next key is taken as usual.
class IgnoredSignalTest : public testing::TestWithParam<int> {};

TEST_P(IgnoredSignalTest, StaysIgnored) {
  PtyTerminal term({.ignored_signals = {GetParam()}});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.signal(GetParam());
  term.send("l");
  EXPECT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  EXPECT_FALSE(term.exited());
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest,
                         testing::Values(SIGHUP, SIGINT, SIGTERM, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace talvoran::e2e
