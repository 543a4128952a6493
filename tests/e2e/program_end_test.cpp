// SPDX-License-Identifier: MIT
// The ways a run ends on a terminal: Q, the break key at the menu, in the
// wait for a key and in a typed line; what is left on the screen, where the
// cursor is, and the terminal settings handed back.
#include <gtest/gtest.h>
#include <signal.h>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

class QuitTest : public testing::TestWithParam<const char*> {};

TEST_P(QuitTest, LeavesTheMenuWithTheCursorBelowIt) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  EXPECT_FALSE(term.termios_restored());  // raw mode while the run lasts
  term.send(GetParam());
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 7);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
  EXPECT_EQ(term.lines_scrolled_off(), 0);
  // What runs next finds an ordinary terminal: long lines wrap again, and a
  // new line returns to column 1.
  term.write_as_next_program(std::string(85, 'a') + "\nb");
  EXPECT_TRUE(term.wait_for_text(9, 1, "b")) << term.screen_dump();
  EXPECT_EQ(term.row_text(7), std::string(80, 'a'));
  EXPECT_EQ(term.row_text(8), "aaaaa");
}

INSTANTIATE_TEST_SUITE_P(UpperAndLowerCase, QuitTest, testing::Values("q", "Q"));

enum class BreakBy { ctrl_alt_c, sigint };

class MenuBreakTest : public testing::TestWithParam<BreakBy> {};

TEST_P(MenuBreakTest, ShowsBreakAndWaitsForAKey) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  if (GetParam() == BreakBy::ctrl_alt_c) {
    term.send("\x1b\x03");
  } else {
    term.interrupt();
  }
  std::vector<Row> rows = kMenuRows;
  rows.push_back({7, "*Break*"});
  rows.push_back({8, "Hit any key to return to system"});
  ASSERT_TRUE(wait_for_rows(term, rows)) << term.screen_dump();
  ASSERT_TRUE(key_wait_holds(term));
  term.send("k");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, rows), "") << term.screen_dump();  // the key is not echoed
  EXPECT_EQ(term.cursor_row(), 9);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
}

INSTANTIATE_TEST_SUITE_P(BreakKeys, MenuBreakTest,
                         testing::Values(BreakBy::ctrl_alt_c, BreakBy::sigint));

// The break key pressed while "< Press a key to continue >" waits is acted
// on only after another key ends that wait; the keys typed behind it are
// thrown away and do not answer the final key wait. "*Break*" follows the
// prompt on row 24, the key wait message takes row 25, and the final new
// line scrolls the whole screen.
TEST(BreakTest, InTheWaitForAKeyFollowsThePromptAndIgnoresKeysTypedAhead) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("l\r\r");
  ASSERT_TRUE(term.wait_for_text(24, 1, "< Press a key to continue >")) << term.screen_dump();
  term.send("\x1b\x03");
  term.settle();
  EXPECT_EQ(term.row_text(24), "< Press a key to continue >");
  term.send("kzzq");
  ASSERT_TRUE(term.wait_for_text(25, 1, "Hit any key to return to system")) << term.screen_dump();
  EXPECT_EQ(term.row_text(24), "< Press a key to continue >*Break*");
  EXPECT_EQ(term.row_text(8), "Grid square = JJ00AA");
  ASSERT_TRUE(key_wait_holds(term)) << term.screen_dump();
  term.send("k");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.row_text(7), "Grid square = JJ00AA");
  EXPECT_EQ(term.row_text(23), "< Press a key to continue >*Break*");
  EXPECT_EQ(term.row_text(24), "Hit any key to return to system");
  EXPECT_EQ(term.row_text(25), "");
  EXPECT_EQ(term.cursor_row(), 25);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.termios_restored());
}

struct LineBreak {
  const char* name;
  const char* keys;  // typed at the latitude prompt
  const char* row5;  // the prompt's row afterwards
};

void PrintTo(const LineBreak& p, std::ostream* os) {
  *os << p.name;
}

class LineBreakTest : public testing::TestWithParam<LineBreak> {};

// Ctrl+C in a typed line is the break after the cursor is taken to the end of
// the text; the break key is taken at once where the cursor stands. Either
// way the cursor comes back in the shape the terminal had at start.
TEST_P(LineBreakTest, PrintsBreakInTheLineAndDiscardsIt) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  CursorShape at_start = term.cursor_shape();
  term.send("l");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  term.send(GetParam().keys);
  ASSERT_TRUE(term.wait_for_text(6, 1, "Hit any key to return to system")) << term.screen_dump();
  EXPECT_EQ(term.row_text(5), GetParam().row5);
  ASSERT_TRUE(key_wait_holds(term));
  term.send("\r");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.row_text(5), GetParam().row5);
  EXPECT_EQ(term.row_text(6), "Hit any key to return to system");
  EXPECT_EQ(term.row_text(7), "");
  EXPECT_EQ(term.cursor_row(), 7);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_EQ(term.cursor_shape(), at_start);
  EXPECT_TRUE(term.termios_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineBreakTest,
    testing::Values(LineBreak{"CtrlC", "32.47\x1b[D\x1b[D\x03", "LAT  (DD.MM)? 32.47*Break*"},
                    LineBreak{"CtrlCInInsertMode", "32.47\x1b[2~\x1b[H\x03",
                              "LAT  (DD.MM)? 32.47*Break*"},
                    LineBreak{"BreakKey", "32.47\x1b[H\x1b\x03", "LAT  (DD.MM)? *Break*"}),
    [](const testing::TestParamInfo<LineBreak>& info) { return info.param.name; });

// Signals in a storm while Q ends the run. After the hand back none may
// change the terminal (a late SIGCONT set raw mode again) or end the run (a
// SIGINT, the break, once the handlers were gone, killed it). The race is
// narrow, so each storm is run many times; SIGINT is sent once the hand
// back has begun, before which it is the break. (A sanitizer's leak check
// at the exit stops the process's threads in a way that a storm of SIGCONT
// can keep from ever finishing: it is off for these runs.)
class EndInAStormTest : public testing::TestWithParam<int> {};

TEST_P(EndInAStormTest, TheHandBackHoldsAndTheRunEndsWithStatus0) {
  for (int run = 0; run < 40; ++run) {
    PtyTerminal term({.environment = {"ASAN_OPTIONS=detect_leaks=0"}});
    ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
    std::size_t mark = term.raw().size();
    term.send("q");
    if (GetParam() == SIGINT) {
      ASSERT_TRUE(
          term.wait_until([&] { return term.raw().find("\x1b[?25h", mark) != std::string::npos; }));
    }
    EXPECT_TRUE(term.wait_until([&] {
      for (int k = 0; k < 50; ++k) term.signal(GetParam());
      return term.exited();
    }));
    EXPECT_EQ(term.wait_for_exit(), 0) << "run " << run << ", killed by " << term.exit_signal();
    EXPECT_TRUE(term.termios_restored()) << "run " << run;
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndInAStormTest, testing::Values(SIGCONT, SIGINT, SIGTSTP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace talvoran::e2e
