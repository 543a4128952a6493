// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/run_error.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::row_text;
using testing::row_trimmed;

// Exercises the text screen model directly, with no terminal: a test puts the cursor in place by
// writing row and column, calls the free functions on that ScreenState and reads back cells,
// cursor, attribute and counters. Everything is kept in that one value, so a copy of it can be
// taken to try two continuations from the same point. Column 81 is a real cursor position: it
// means that column 80 has been printed and the move to the next row is still owed. Rows 1 to 24
// scroll as a window that leaves row 25 alone, while write_end_text scrolls all 25 rows.
ScreenState at(int row, int column) {
  ScreenState s;
  s.row = row;
  s.column = column;
  return s;
}

// Goes through print_char one character at a time, so the run is never moved to the next row as a
// whole, as print_text may do with an item.
void print_n(ScreenState& s, int n, char ch = 'x') {
  for (int i = 0; i < n; ++i) print_char(s, static_cast<std::uint8_t>(ch));
}

// Returns 0 when nothing was thrown, so a missing error shows up as a mismatch with the expected
// number. An exception of another type passes through and fails the test.
int error_of(auto&& action) {
  try {
    action();
  } catch (const RunError& e) {
    return e.number;
  }
  return 0;
}

TEST(PendingWrap, EightyCharactersLeaveTheCursorInColumn81OfTheSameRow) {
  ScreenState s = at(5, 1);
  print_n(s, 80);
  EXPECT_EQ(s.row, 5);
  EXPECT_EQ(s.column, 81);
  EXPECT_EQ(cursor_row(s), 6);
  // The copy lets end_line start from the same pending wrap as the print_char below. The owed move
  // and the line end count as one: row 5 becomes 6, not 7.
  ScreenState ended = s;
  end_line(ended);
  EXPECT_EQ(ended.row, 6);
  EXPECT_EQ(ended.column, 1);
  print_char(s, 'y');
  EXPECT_EQ(s.at(6, 1).code, 'y');
  EXPECT_EQ(s.row, 6);
  EXPECT_EQ(s.column, 2);
}

// A pending wrap counts as already made. From row 24 it scrolls and stays on 24, and from row 25
// it leads back into the window, so {25, 81} gives 24 too.
TEST(CursorRow, IsTheRowOfTheNextPrintedCharacter) {
  struct Case {
    int row, column, cursor_row;
  } cases[] = {
      {3, 5, 3}, {3, 80, 3}, {1, 81, 2}, {23, 81, 24}, {24, 81, 24}, {25, 80, 25}, {25, 81, 24},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cursor_row(at(c.row, c.column)), c.cursor_row) << c.row << "," << c.column;
}

TEST(PendingWrap, OnTheBottomRowTheNextCharacterScrollsTheTextWindow) {
  ScreenState s = at(1, 1);
  print_text(s, "top");
  s.row = 24;
  s.column = 1;
  // Filling column 80 of row 24 must not scroll yet; the 81st character does, and it then lands at
  // the start of the emptied row 24.
  print_n(s, 80);
  EXPECT_EQ(cursor_row(s), 24);
  EXPECT_EQ(s.window_scrolls, 0u);
  print_char(s, 'y');
  EXPECT_EQ(s.window_scrolls, 1u);
  EXPECT_EQ(row_trimmed(s, 24), "y");
  EXPECT_EQ(row_text(s, 23), std::string(80, 'x'));
  EXPECT_EQ(row_trimmed(s, 1), "");  // "top" scrolled away
}

TEST(FitRule, AnItemThatDoesNotFitTheRestOfTheRowStartsOnTheNext) {
  struct Case {
    int column;
    int length;
    int row_after, column_after;
  } cases[] = {
      {60, 30, 4, 31},  // 30 > 21: next row
      {60, 21, 3, 81},  // fits exactly: pending wrap
      {81, 0, 3, 81},   // empty item never moves
      {81, 1, 4, 2},    // one byte in column 81
      {1, 100, 4, 21},  // longer than a row from column 1: simply wraps
  };
  for (const Case& c : cases) {
    // At column 60, 81 - 60 = 21 cells are left. For 100 characters from column 1, 80 fill row 3
    // and 20 go to row 4, which leaves the cursor in column 21.
    ScreenState s = at(3, c.column);
    print_text(s, std::string(c.length, 'a'));
    EXPECT_EQ(s.row, c.row_after) << c.column << "/" << c.length;
    EXPECT_EQ(s.column, c.column_after) << c.column << "/" << c.length;
  }
}

TEST(PrintSpaces, CountIsTakenModulo80AndRunsOnWithoutTheFitRule) {
  ScreenState s = at(2, 75);
  // Six spaces fill columns 75 to 80 and four go to row 3, ending in column 5. Under the fit rule
  // all ten would start on row 3 and end in column 11.
  print_spaces(s, 10);
  EXPECT_EQ(s.row, 3);
  EXPECT_EQ(s.column, 5);
  // 90 leaves 90 - 80 = 10 spaces, hence column 11; 80 leaves none, and a negative count prints
  // none.
  for (auto [n, column] : {std::pair{90, 11}, {-3, 1}, {80, 1}}) {
    ScreenState t = at(2, 1);
    print_spaces(t, n);
    EXPECT_EQ(t.column, column) << n;
  }
}

TEST(EndLine, OnRow24ScrollsRows1To24InTheCurrentColoursAndLeavesRow25) {
  ScreenState s;
  s.row = 25;
  s.column = 1;
  print_text(s, "status");
  for (int r = 1; r <= 24; ++r) {
    s.row = r;
    s.column = 1;
    print_text(s, "row" + std::to_string(r));
  }
  // Set only after the rows are written, so that 0x70 on the new row 24 can come only from the
  // scroll and not from the earlier text.
  set_color(s, 0, 7);
  s.row = 24;
  end_line(s);
  EXPECT_EQ(row_trimmed(s, 1), "row2");
  EXPECT_EQ(row_trimmed(s, 23), "row24");
  EXPECT_EQ(row_trimmed(s, 24), "");
  EXPECT_EQ(s.at(24, 1).attribute, 0x70);
  EXPECT_EQ(row_trimmed(s, 25), "status");
  EXPECT_EQ(s.row, 24);
  // From row 25 the cursor first goes to row 24, then the window scrolls.
  s.row = 25;
  end_line(s);
  EXPECT_EQ(s.row, 24);
  // Two scrolls have taken this text from row 24 to 22, so end_line from row 25 scrolled once, not
  // once for each step of its move.
  EXPECT_EQ(row_trimmed(s, 22), "row24");
  EXPECT_EQ(row_trimmed(s, 25), "status");
}

// Tab stops are 8 columns apart (1, 9, 17 and so on), so 75 goes to 81, and a tab from 81 first
// makes the owed wrap and then reaches column 9 of row 4. Codes 28 and 31 never leave row 24
// downwards, and codes 29 to 31 do not move between row 25 and the window.
TEST(ControlCodes, MoveTheCursorAsTheTableSays) {
  struct Case {
    std::uint8_t code;
    int row, column;
    int row_after, column_after;
  } cases[] = {
      {9, 3, 1, 3, 9},    {9, 3, 9, 3, 17},   {9, 3, 75, 3, 81},    {9, 3, 81, 4, 9},
      {10, 3, 40, 4, 1},  {13, 3, 81, 4, 1},  {11, 9, 9, 1, 1},     {28, 3, 5, 3, 6},
      {28, 3, 80, 4, 1},  {28, 3, 81, 4, 1},  {28, 24, 80, 24, 80}, {28, 25, 81, 25, 81},
      {29, 3, 5, 3, 4},   {29, 3, 1, 2, 80},  {29, 1, 1, 1, 1},     {29, 25, 1, 25, 1},
      {29, 3, 81, 3, 80}, {30, 3, 5, 2, 5},   {30, 1, 5, 1, 5},     {30, 25, 5, 25, 5},
      {31, 3, 5, 4, 5},   {31, 24, 5, 24, 5}, {31, 25, 5, 25, 5},   {7, 3, 5, 3, 5},
  };
  for (const Case& c : cases) {
    ScreenState s = at(c.row, c.column);
    print_char(s, c.code);
    EXPECT_EQ(s.row, c.row_after) << int(c.code) << " at " << c.row << "," << c.column;
    EXPECT_EQ(s.column, c.column_after) << int(c.code) << " at " << c.row << "," << c.column;
  }
}

TEST(ControlCodes, TabBlanksTheCellsItCrossesAndTheBellRingsWithoutACell) {
  ScreenState s = at(3, 75);
  print_text(s, "abcdef");
  // Only the cursor goes back; the letters stay in columns 75 to 80 for the tab to overwrite.
  s.column = 75;
  print_char(s, 9);
  EXPECT_EQ(row_text(s, 3).substr(74), "      ");
  print_char(s, 7);
  EXPECT_EQ(s.bells, 1u);
  ScreenState t = at(3, 1);
  print_char(t, 13);
  print_char(t, 10);
  EXPECT_EQ(t.row, 5);  // 13 and 10 advance one row each
}

TEST(Symbols, ControlCodesPrintAsSymbolsExcept13) {
  ScreenState s = at(2, 1);
  // Eight codes fill eight cells and leave the cursor in column 9. Through print_char, 9, 10 and
  // 28 would move the cursor and 12 would clear the screen.
  for (std::uint8_t code : {7, 9, 10, 12, 27, 28, 127, 255}) print_symbol(s, code);
  EXPECT_EQ(s.column, 9);
  EXPECT_EQ(s.at(2, 1).code, 7);
  EXPECT_EQ(s.at(2, 3).code, 10);
  print_symbol(s, 13);
  EXPECT_EQ(s.row, 3);
  EXPECT_EQ(s.column, 1);
  // print_char prints the codes without a function as symbols too.
  for (std::uint8_t code : {0, 6, 8, 14, 27}) print_char(s, code);
  EXPECT_EQ(s.column, 6);
  EXPECT_EQ(s.at(3, 3).code, 8);
}

TEST(Colours, AttributeFollowsTheColoursAndOutOfRangeValuesRaiseError5) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  } good[] = {{0, 7, 0x70}, {7, 0, 0x07}, {15, 15, 0x7F}, {16, 1, 0x90}, {31, 8, 0x8F}};
  // The low four bits of the foreground stay in place, the low three of the background go to bits
  // 4 to 6, and a foreground of 16 or more sets bit 7. So {31, 8} gives 0x80 + 0x00 + 0x0F = 0x8F:
  // bit 3 of the background is dropped.
  for (const Case& c : good) {
    ScreenState s;
    set_color(s, c.foreground, c.background);
    EXPECT_EQ(s.attribute, c.attribute) << c.foreground << "," << c.background;
  }
  for (std::pair<int, int> bad : {std::pair{32, 0}, {7, 16}, {-1, 0}, {7, -1}, {256, 0}}) {
    ScreenState s;
    EXPECT_EQ(error_of([&] { set_color(s, bad.first, bad.second); }), error::kIllegalFunctionCall);
    // The values are checked before anything is stored: a rejected call leaves the attribute of a
    // new state.
    EXPECT_EQ(s.attribute, 0x07);
  }
  ScreenState s;
  EXPECT_EQ(error_of([&] { set_color(s, std::nullopt, std::nullopt); }), 5);
  // A left-out colour keeps its value: foreground 7 stays and background 1 adds 0x10. Leaving out
  // both is an error.
  set_color(s, std::nullopt, 1);
  EXPECT_EQ(s.attribute, 0x17);
}

TEST(ClearScreen, BlanksEveryRowInTheCurrentColoursAndHomesTheCursor) {
  using Clear = void (*)(ScreenState&);
  // Code 12 printed clears the screen as clear_screen does.
  for (Clear clear : {Clear{clear_screen}, Clear{[](ScreenState& s) { print_char(s, 12); }}}) {
    for (auto [f, b, attr] : {std::tuple{0, 7, 0x70}, {7, 0, 0x07}}) {
      ScreenState s = at(9, 40);
      print_text(s, "text");
      s.row = 25;
      print_text(s, "row 25");
      set_color(s, f, b);
      clear(s);
      EXPECT_EQ(s.row, 1);
      EXPECT_EQ(s.column, 1);
      // The cells include row 25, which the scrolling window spares but a clear does not.
      for (const Cell& cell : s.cells) EXPECT_EQ(cell, (Cell{' ', std::uint8_t(attr)}));
    }
  }
}

TEST(Locate, RowsAndColumnsOutsideTheGridRaiseError5AndDoNotMove) {
  ScreenState s = at(3, 4);
  for (std::pair<int, int> bad : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 1}}) {
    EXPECT_EQ(error_of([&] { locate(s, bad.first, bad.second); }), error::kIllegalFunctionCall)
        << bad.first << "," << bad.second;
    EXPECT_EQ(s.row, 3);
    EXPECT_EQ(s.column, 4);
  }
  locate(s, 25, 1);
  EXPECT_EQ(s.row, 25);
  // Row 25 can be located only while the function-key line is off.
  toggle_function_key_line(s);
  EXPECT_EQ(error_of([&] { locate(s, 25, 1); }), error::kIllegalFunctionCall);
  ScreenState p = at(7, 81);
  locate(p, 2, std::nullopt);  // a left-out column keeps even 81
  EXPECT_EQ(p.row, 2);
  EXPECT_EQ(p.column, 81);
}

TEST(FunctionKeyLine, ShowsTheTenSlotsAndBlanksRow25WhenSwitchedOff) {
  ScreenState s = at(4, 7);
  toggle_function_key_line(s);
  EXPECT_EQ(row_text(s, 25),
            "1       2       3       4       5       6       7       8       9       10      ");
  EXPECT_EQ(s.row, 4);
  EXPECT_EQ(s.column, 7);
  set_color(s, 0, 7);
  clear_screen(s);  // drawn afresh in the current colours
  // Each slot is 8 columns wide, so slot 2 starts in column 9.
  EXPECT_EQ(s.at(25, 9), (Cell{'2', 0x70}));
  toggle_function_key_line(s);
  EXPECT_EQ(row_trimmed(s, 25), "");
  EXPECT_EQ(s.at(25, 9).attribute, 0x70);
}

TEST(Cursor, PrintingMovingAndClearingHideItButColoursAndQueriesDoNot) {
  ScreenState s;
  show_cursor(s, CursorShape::insert);
  set_color(s, 7, 0);
  cursor_row(s);
  ring_bell(s);
  EXPECT_TRUE(s.cursor_visible);
  EXPECT_EQ(s.cursor_shape, CursorShape::insert);
  using Op = void (*)(ScreenState&);
  Op hiding[] = {[](ScreenState& t) { print_char(t, 'a'); },
                 [](ScreenState& t) { print_text(t, ""); },
                 [](ScreenState& t) { end_line(t); },
                 [](ScreenState& t) { clear_screen(t); },
                 [](ScreenState& t) { locate(t, 2, 2); },
                 [](ScreenState& t) { toggle_function_key_line(t); }};
  // A new state for each operation, so that each must hide the cursor by itself; even printing an
  // empty text does.
  for (Op op : hiding) {
    ScreenState t;
    show_cursor(t, CursorShape::normal);
    op(t);
    EXPECT_FALSE(t.cursor_visible);
  }
}

TEST(EndText, WrapsAtTheRightEdgeAndScrollsAllTwentyFiveRows) {
  ScreenState s;
  s.row = 1;
  s.column = 1;
  print_text(s, "first");
  s.row = 25;
  s.column = 75;
  // Six letters fit in columns 75 to 80; the wrap then scrolls and "gh" starts the new row 25. The
  // text is split at the edge, without the fit rule.
  write_end_text(s, "abcdefgh");
  EXPECT_EQ(s.screen_scrolls, 1u);
  EXPECT_EQ(row_trimmed(s, 24).substr(74), "abcdef");
  EXPECT_EQ(row_trimmed(s, 25), "gh");
  EXPECT_EQ(row_trimmed(s, 1), "");  // row 1 scrolled off
  // Here 13 and 10 together make one new line, so the count rises by one. Printed with print_char
  // they would advance two rows.
  write_end_text(s, "\r\nx");
  EXPECT_EQ(s.screen_scrolls, 2u);
  EXPECT_EQ(row_trimmed(s, 25), "x");
  ScreenState t = at(24, 1);
  write_end_text(t, "\r\n");
  EXPECT_EQ(t.row, 25);  // a new line on row 24 moves to row 25
  EXPECT_EQ(t.screen_scrolls, 0u);
}

}  // namespace
}  // namespace talvoran
