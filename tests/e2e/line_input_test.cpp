// SPDX-License-Identifier: MIT
// Prompted lines on a terminal: the rows that follow a rejected line, the
// two cursor shapes of overtype and insert, the function-key line, and a
// pasted burst up to the line's limit.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

constexpr const char* kLatitudePrompt = "LAT  (DD.MM)? ";
constexpr const char* kPositionHeading =
    "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers.";

void open_position_screen(PtyTerminal& term) {
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("l");
  ASSERT_TRUE(term.wait_for_text(5, 1, kLatitudePrompt)) << term.screen_dump();
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << term.screen_dump();
}

struct RejectedLine {
  const char* name;
  const char* menu_key;
  const char* typed;
  std::vector<Row> screen;  // the whole screen afterwards
  int prompt_row;           // where the prompt comes again
  const char* next;         // an acceptable line for the repeated prompt
  const char* after_next;   // the row below it then
};

void PrintTo(const RejectedLine& p, std::ostream* os) {
  *os << p.name;
}

class RejectedLineTest : public testing::TestWithParam<RejectedLine> {};

TEST_P(RejectedLineTest, ShowsTheMessagesAndPromptsAgainWithAnEmptyLine) {
  const RejectedLine& p = GetParam();
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send(p.menu_key);
  term.send(p.typed);
  ASSERT_TRUE(term.wait_until(showing(term, p.screen)))
      << screen_mismatch(term, p.screen) << term.screen_dump();
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); }));
  std::string prompt = p.screen.back().text;
  EXPECT_EQ(term.cursor_row(), p.prompt_row);
  EXPECT_EQ(term.cursor_column(), static_cast<int>(prompt.size()) + 1);
  EXPECT_EQ(term.cursor_shape(), CursorShape::underline);  // overtype again
  term.send(p.next);
  EXPECT_TRUE(term.wait_for_text(p.prompt_row + 1, 1, p.after_next)) << term.screen_dump();
}

std::vector<Row> position_rows(std::vector<Row> rows) {
  rows.insert(rows.begin(), {{1, "LAT/LON"}, {3, kPositionHeading}});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RejectedLineTest,
    testing::Values(RejectedLine{"LetterAfterTheNumber", "l", "12 x\r",
                                 position_rows({{5, "LAT  (DD.MM)? 12 x"},
                                                {7, "Redo from start"},
                                                {8, kLatitudePrompt}}),
                                 8, "32.47\r", "LON (DDD.MM)? "},
                    RejectedLine{"Comma", "l", "12,5\r",
                                 position_rows({{5, "LAT  (DD.MM)? 12,5"},
                                                {7, "Redo from start"},
                                                {8, kLatitudePrompt}}),
                                 8, "\r", "LON (DDD.MM)? "},
                    RejectedLine{"Overflow", "l", "1E39\r",
                                 position_rows({{5, "LAT  (DD.MM)? 1E39"},
                                                {7, "Overflow"},
                                                {8, "Redo from start"},
                                                {9, kLatitudePrompt}}),
                                 9, "-1\r", "LON (DDD.MM)? "},
                    RejectedLine{"TwiceOnTheLongitude", "l", "0\rabc\r\"\r",
                                 position_rows({{5, "LAT  (DD.MM)? 0"},
                                                {6, "LON (DDD.MM)? abc"},
                                                {8, "Redo from start"},
                                                {9, "LON (DDD.MM)? \""},
                                                {11, "Redo from start"},
                                                {12, "LON (DDD.MM)? "}}),
                                 12, "0\r", ""},
                    RejectedLine{"CommaInASquare",
                                 "g",
                                 "fn,31\r",
                                 {{1, "GRID SQUARE"},
                                  {3, "Enter 2-, 4-, or 6-character grid square."},
                                  {4, "Short ones will be optimized to center of square."},
                                  {6, "Grid square? fn,31"},
                                  {8, "Redo from start"},
                                  {9, "Grid square? "}},
                                 9,
                                 "em12\r",
                                 ""}),
    [](const testing::TestParamInfo<RejectedLine>& info) { return info.param.name; });

// Ins switches to insert mode and the cursor to its insert shape; Ins again,
// or Home, which clears insert mode, brings back the overtype shape.
TEST(LineEditor, InsertModeShowsTheInsertCursorShape) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_position_screen(term));
  EXPECT_EQ(term.cursor_shape(), CursorShape::underline);
  term.send("123\x1b[D\x1b[D\x1b[2~");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_shape() == CursorShape::block; }))
      << term.screen_dump();
  EXPECT_TRUE(term.cursor_visible());
  term.send("9");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? 1923")) << term.screen_dump();
  EXPECT_EQ(term.cursor_column(), 17);
  term.send("\x1b[2~");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_shape() == CursorShape::underline; }));
  term.send("8");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? 1983")) << term.screen_dump();
  term.send("\x1b[2~");
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_shape() == CursorShape::block; }));
  term.send("\x1b[H7");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? 7983")) << term.screen_dump();
  ASSERT_TRUE(term.wait_until([&] { return term.cursor_shape() == CursorShape::underline; }));
  EXPECT_EQ(term.cursor_column(), 16);
}

// Ctrl+T shows the function-key line on row 25; it outlasts the input, the
// screen after it and the menu's redraw, and the end of the run blanks it.
TEST(LineEditor, CtrlTShowsTheFunctionKeyLineUntilTheRunEnds) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_position_screen(term));
  term.send("\x14");
  ASSERT_TRUE(term.wait_for_text(25, 1, function_key_line())) << term.screen_dump();
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(term.cell(25, column).foreground, 7);
    EXPECT_EQ(term.cell(25, column).background, 0);
  }
  EXPECT_EQ(term.cursor_row(), 5);
  EXPECT_EQ(term.cursor_column(), 15);
  term.send("\r\r");
  ASSERT_TRUE(term.wait_for_text(24, 1, "< Press a key to continue >")) << term.screen_dump();
  EXPECT_EQ(term.row_text(25), function_key_line());
  term.send("k");
  std::vector<Row> menu = kMenuRows;
  menu.push_back({25, function_key_line()});
  ASSERT_TRUE(wait_for_rows(term, menu)) << term.screen_dump();
  term.send("q");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 7);
  EXPECT_EQ(term.cursor_column(), 1);
}

// A burst of 255 bytes arrives faster than it is echoed: it fills the line
// across four rows and none is lost. One more byte does not fit: it rings
// the bell once and is not shown.
TEST(LineEditor, PastedBurstFillsTheLineAndOneMoreByteRingsTheBell) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_position_screen(term));
  std::string paste(255, '0');
  paste[254] = '5';
  term.send(paste);
  ASSERT_TRUE(term.wait_for_text(8, 1, std::string(28, '0') + "5")) << term.screen_dump();
  EXPECT_EQ(term.row_text(5), kLatitudePrompt + std::string(66, '0'));
  EXPECT_EQ(term.row_text(6), std::string(80, '0'));
  EXPECT_EQ(term.row_text(7), std::string(80, '0'));
  EXPECT_EQ(term.row_text(8), std::string(28, '0') + "5");
  EXPECT_EQ(term.cursor_row(), 8);
  EXPECT_EQ(term.cursor_column(), 30);
  EXPECT_EQ(term.bells(), 0);
  term.send("7");
  ASSERT_TRUE(term.wait_until([&] { return term.bells() > 0; })) << term.screen_dump();
  EXPECT_EQ(term.row_text(8), std::string(28, '0') + "5");
  term.send("\r");
  ASSERT_TRUE(term.wait_for_text(9, 1, "LON (DDD.MM)? ")) << term.screen_dump();
  EXPECT_EQ(term.bells(), 1);
}

}  // namespace
}  // namespace talvoran::e2e
