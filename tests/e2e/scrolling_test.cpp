// SPDX-License-Identifier: MIT
// Scrolling is the program's own: the text window (rows 1-24) scrolls under
// row 25 when typed lines reach the bottom, the end-of-run texts scroll all
// 25 rows, and filling the last cells of the screen never makes the terminal
// scroll by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

constexpr const char* kLatitudePrompt = "LAT  (DD.MM)? ";

// Whether text is `before` followed by four upper-case hexadecimal digits.
bool ends_in_hex_group(std::string_view text, std::string_view before) {
  if (text.size() != before.size() + 4 || !text.starts_with(before)) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(before.size()), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The lines the position screen writes into the text window, oldest first,
// after the latitude line "x" has been rejected `rejections` times.
std::vector<std::string> lines_after_rejections(int rejections) {
  std::vector<std::string> lines = {
      "LAT/LON", "", "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers.", ""};
  for (int k = 0; k < rejections; ++k) {
    lines.push_back(std::string(kLatitudePrompt) + "x");
    lines.push_back("");
    lines.push_back("Redo from start");
  }
  lines.push_back(kLatitudePrompt);
  return lines;
}

// The text window showing the newest 24 of the lines, then row 25.
std::vector<Row> window_showing(const std::vector<std::string>& lines, const std::string& row25) {
  std::vector<Row> rows;
  std::size_t first = lines.size() > 24 ? lines.size() - 24 : 0;
  for (std::size_t k = first; k < lines.size(); ++k)
    rows.push_back({static_cast<int>(k - first + 1), lines[k]});
  rows.push_back({25, row25});
  return rows;
}

// Seven rejected lines take the prompt from row 5 to the bottom of the text
// window; a line typed there that fills row 24 to column 80 scrolls the
// window once more, and the function-key line on row 25 stays where it is
// through it all.
TEST(Scrolling, TextWindowScrollsUnderTheFunctionKeyLine) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("l");
  ASSERT_TRUE(term.wait_for_text(5, 1, kLatitudePrompt)) << term.screen_dump();
  term.send("\x14");
  for (int k = 0; k < 7; ++k) term.send("x\r");
  std::vector<std::string> lines = lines_after_rejections(7);
  std::vector<Row> rows = window_showing(lines, function_key_line());
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  EXPECT_EQ(term.row_text(24), "LAT  (DD.MM)?");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); }));
  EXPECT_EQ(term.cursor_row(), 24);

  term.send(std::string(66, '0') + "12");
  lines.back() += std::string(66, '0');
  lines.push_back("12");
  rows = window_showing(lines, function_key_line());
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 24);
  EXPECT_EQ(term.cursor_column(), 3);

  // 12 is taken as the latitude and 0 as the longitude.
  term.send("\r\r");
  for (const char* line :
       {"LON (DDD.MM)? ", "", "Grid square = JK02AA", "< Press a key to continue >"}) {
    lines.push_back(line);
  }
  rows = window_showing(lines, function_key_line());
  ASSERT_TRUE(wait_for_rows(term, rows)) << screen_mismatch(term, rows) << term.screen_dump();
  term.send("kq");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
}

// With standard input redirected, its end at a prompt on row 24 gives the
// report of "Input past end of file": it begins on row 25 and its 85
// characters fill that row to the last cell, so the whole screen scrolls for
// the five that remain, and once more for the new line that ends it.
TEST(Scrolling, EndOfRunReportFillsTheLastCellAndScrollsTheWholeScreen) {
  PtyTerminal term({.stdin_pipe = true});
  std::string input = "l";
  for (int k = 0; k < 7; ++k) input += "x\r\n";
  term.send(input);
  term.close_stdin_pipe();
  ASSERT_EQ(term.wait_for_exit(), 0) << term.screen_dump();

  std::vector<std::string> lines = lines_after_rejections(7);
  lines.erase(lines.begin(), lines.end() - 22);
  std::vector<Row> rows;
  for (std::size_t k = 0; k < lines.size(); ++k)
    rows.push_back({static_cast<int>(k + 1), lines[k]});
  std::string report = term.row_text(23), rest = term.row_text(24);
  rows.push_back({23, report});
  rows.push_back({24, rest});
  EXPECT_EQ(screen_mismatch(term, rows), "") << term.screen_dump();
  EXPECT_TRUE(ends_in_hex_group(
      report, "Input past end of file in line No line number in module BREMKO   at address "))
      << report;
  EXPECT_TRUE(ends_in_hex_group(rest, ":")) << rest;
  EXPECT_EQ(term.cursor_row(), 25);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
}

}  // namespace
}  // namespace talvoran::e2e
