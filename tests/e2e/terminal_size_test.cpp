// SPDX-License-Identifier: MIT
// The 80 x 25 grid on terminals of other sizes: at the top left of a larger
// one, with the rest left blank; a notice of the size instead on one smaller
// than 80 x 24.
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

// The terminal's rows joined by blanks, for a text that wraps.
std::string shown_text(const PtyTerminal& term) {
  std::string out;
  for (int row = 1; row <= term.rows(); ++row) {
    std::string line = term.row_text(row);
    if (!line.empty()) out += (out.empty() ? "" : " ") + line;
  }
  return out;
}

bool shows_notice(PtyTerminal& term, int rows, int columns) {
  std::string size = "it has " + std::to_string(columns) + " by " + std::to_string(rows);
  return term.wait_for_screen(
      [&] {
        std::string text = shown_text(term);
        return text.find(size) != std::string::npos &&
               text.find("at least 80 columns by 24 rows") != std::string::npos;
      },
      [&] { return "want a notice with \"" + size + "\"\n" + term.screen_dump(); });
}

// A window smaller than 80 x 24 shows a notice that fits it, with its size
// and the size needed, instead of a cut screen; keys act as usual, and the
// whole screen is drawn at once when the window is large enough again.
TEST(TerminalSize, ASmallWindowShowsANoticeWhileTheRunGoesOn) {
  PtyTerminal term({.rows = 20, .columns = 60});
  ASSERT_TRUE(shows_notice(term, 20, 60));
  EXPECT_FALSE(term.cursor_visible());
  term.send("l\r\r");
  term.settle();
  ASSERT_TRUE(shows_notice(term, 20, 60));
  term.resize(25, 80);
  std::vector<Row> rows = position_screen_rows("", "", "JJ00AA");
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows);
  term.resize(10, 40);
  ASSERT_TRUE(shows_notice(term, 10, 40));
  term.send("k");
  term.settle();
  term.resize(24, 80);  // 80 x 24 is large enough: row 25 is cut, as on a larger one
  ASSERT_TRUE(wait_for_rows(term, kMenuRows));
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
}

// Ending in a small window leaves the last screen as far as it fits.
TEST(TerminalSize, TheRunEndsInASmallWindowWithTheScreenAsFarAsItFits) {
  PtyTerminal term({.rows = 4, .columns = 30});
  ASSERT_TRUE(
      term.wait_for_screen([&] { return shown_text(term).find("30 by 4") != std::string::npos; }));
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.row_text(1), "TALVORAN          By Tollandor");
  EXPECT_EQ(term.row_text(3), "Which do you want to convert F");
  EXPECT_TRUE(term.cursor_visible());
}

}  // namespace
}  // namespace talvoran::e2e
