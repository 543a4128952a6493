// SPDX-License-Identifier: MIT
// The 80 x 25 grid on terminals of other sizes: at the top left of a larger
// one, with the rest left blank; cut to what fits on a smaller one, with no
// wrapped pieces and nothing scrolled.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

bool blank_outside_the_grid(const PtyTerminal& term) {
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = row <= 25 ? 81 : 1; column <= term.columns(); ++column) {
      if (term.cell(row, column).text != " ") return false;
    }
  }
  return true;
}

TEST(TerminalSize, LargerTerminalShowsTheGridAtTheTopLeft) {
  PtyTerminal term({.rows = 30, .columns = 100});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  EXPECT_TRUE(blank_outside_the_grid(term)) << term.screen_dump();
  term.send("l");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  // 70 bytes after the 14 of the prompt wrap at the grid's column 80.
  term.send(std::string(70, '1'));
  ASSERT_TRUE(term.wait_for_text(6, 1, "1111")) << term.screen_dump();
  EXPECT_EQ(term.row_text(5), "LAT  (DD.MM)? " + std::string(66, '1'));
  EXPECT_EQ(term.row_text(6), "1111");
  EXPECT_TRUE(blank_outside_the_grid(term)) << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 6);
  EXPECT_EQ(term.cursor_column(), 5);
  term.send("\x1b[H\x14");  // Home, then the function-key line on row 25
  ASSERT_TRUE(term.wait_for_text(25, 1, function_key_line())) << term.screen_dump();
  EXPECT_TRUE(blank_outside_the_grid(term)) << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 5);
  EXPECT_EQ(term.cursor_column(), 15);
  EXPECT_EQ(term.lines_scrolled_off(), 0);
}

TEST(TerminalSize, SmallerTerminalShowsWhatFitsWithoutWrapping) {
  PtyTerminal term({.rows = 20, .columns = 60});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("l");
  // The heading is exactly 60 characters long: it fills the terminal's last
  // column, and nothing may follow it onto the next row.
  std::vector<Row> rows = {
      {1, "LAT/LON"},
      {3, "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers."},
      {5, "LAT  (DD.MM)?"},
  };
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  // The typed line runs past the terminal's edge, then wraps at the grid's.
  term.send(std::string(50, '1'));
  rows[2] = {5, "LAT  (DD.MM)? " + std::string(46, '1')};
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  term.send(std::string(30, '2'));
  rows[2] = {5, "LAT  (DD.MM)? " + std::string(46, '1')};
  rows.push_back({6, std::string(14, '2')});
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 6);
  EXPECT_EQ(term.cursor_column(), 15);
  // Esc blanks the line; two empty lines give the square on row 8, and the
  // prompt to press a key on row 24 stays out of sight.
  term.send("\x1b");
  rows.pop_back();
  rows[2] = {5, "LAT  (DD.MM)?"};
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  term.send("\r\r");
  rows.push_back({6, "LON (DDD.MM)?"});
  rows.push_back({8, "Grid square = JJ00AA"});
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  term.send("k");
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.lines_scrolled_off(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
}

}  // namespace
}  // namespace talvoran::e2e
