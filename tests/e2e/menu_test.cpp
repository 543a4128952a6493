// SPDX-License-Identifier: MIT
// The menu as a person sees it on a terminal: its text, its colours, the
// hidden cursor, and the keys it ignores or takes in either case.
#include <gtest/gtest.h>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

// The title and the hot keys L, G and Q are black on white; all else is
// white on black, blank cells included.
bool in_reverse_video(int row, int column) {
  return (row == 1 && column <= 8) || (row == 5 && (column == 1 || column == 11 || column == 18));
}

TEST(Menu, ShowsTitleAndKeysInReverseVideoAndHidesTheCursor) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  EXPECT_EQ(term.text(1, 1, 8), "TALVORAN");
  EXPECT_EQ(term.text(1, 19, 20), "By Tollandor (QZ0XX)");
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ScreenCell cell = term.cell(row, column);
      bool reverse = in_reverse_video(row, column);
      EXPECT_EQ(cell.foreground, reverse ? 0 : 7) << "row " << row << " column " << column;
      EXPECT_EQ(cell.background, reverse ? 7 : 0) << "row " << row << " column " << column;
      EXPECT_FALSE(cell.blink) << "row " << row << " column " << column;
    }
  }
  EXPECT_FALSE(term.cursor_visible());
}

// Keys without a meaning at the menu change nothing, whatever they are; the
// Q behind them is then taken as the first key that means something.
TEST(Menu, IgnoresOtherKeysWithoutRedrawing) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  std::size_t drawn = term.raw().size();
  // x, Up, F1 in both xterm forms, Ctrl+C (no break at the menu), Ctrl+Up,
  // Alt+x, Enter, Ctrl+A.
  term.send("x\x1b[A\x1bOP\x1b[11~\x03\x1b[1;5A\x1bx\r\x01");
  term.settle();
  EXPECT_EQ(escaped(term.raw().substr(drawn)), "");
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
}

struct MenuKey {
  const char* key;
  const char* title;  // row 1 of the screen it opens
};

void PrintTo(const MenuKey& p, std::ostream* os) {
  *os << p.key;
}

class MenuKeyTest : public testing::TestWithParam<MenuKey> {};

TEST_P(MenuKeyTest, OpensItsScreenInEitherCase) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send(GetParam().key);
  EXPECT_TRUE(term.wait_for_text(1, 1, GetParam().title)) << term.screen_dump();
  EXPECT_EQ(term.cell(1, 1).background, 7);
}

// A key typed ahead waits in the queue: the second l of two is the first
// byte typed at the latitude prompt.
TEST(Menu, KeyTypedAheadArrivesAtTheNextPrompt) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("ll");
  EXPECT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? l")) << term.screen_dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         testing::Values(MenuKey{"l", "LAT/LON"}, MenuKey{"L", "LAT/LON"},
                                         MenuKey{"g", "GRID SQUARE"}, MenuKey{"G", "GRID SQUARE"}));

}  // namespace
}  // namespace talvoran::e2e
