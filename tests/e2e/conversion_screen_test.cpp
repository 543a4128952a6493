// SPDX-License-Identifier: MIT
// The two conversion screens on a terminal: what they show after a typed
// position or grid square, the key that returns to the menu, and the inputs
// that go back to the menu without a word.
#include <gtest/gtest.h>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

constexpr const char* kPressAKey = "< Press a key to continue >";

// Opens a screen from the menu, waits for its first prompt and types.
void open_and_type(PtyTerminal& term, const char* menu_key, const char* typed) {
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send(menu_key);
  bool position = *menu_key == 'l' || *menu_key == 'L';
  ASSERT_TRUE(position ? term.wait_for_text(5, 1, "LAT  (DD.MM)? ")
                       : term.wait_for_text(6, 1, "Grid square? "))
      << term.screen_dump();
  term.send(typed);
}

void expect_title_in_reverse_video(const PtyTerminal& term, int length) {
  for (int column = 1; column <= 80; ++column) {
    bool reverse = column <= length;
    EXPECT_EQ(term.cell(1, column).foreground, reverse ? 0 : 7) << "column " << column;
    EXPECT_EQ(term.cell(1, column).background, reverse ? 7 : 0) << "column " << column;
  }
  for (int row = 2; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(term.cell(row, column).background, 0) << "row " << row << " column " << column;
    }
  }
}

void expect_back_at_the_menu(PtyTerminal& term) {
  EXPECT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.cursor_row(), 7);
}

const std::vector<Row> kPositionScreen = position_screen_rows("32.47", "96.48", "EM12OS");

TEST(PositionScreen, ShowsTheGridSquareAndReturnsOnAKey) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_and_type(term, "l", "32.47\r96.48\r"));
  ASSERT_TRUE(wait_for_rows(term, kPositionScreen))
      << screen_mismatch(term, kPositionScreen) << term.screen_dump();
  expect_title_in_reverse_video(term, 7);
  EXPECT_EQ(term.cursor_row(), 24);
  EXPECT_EQ(term.cursor_column(), 28);
  EXPECT_FALSE(term.cursor_visible());
  term.send("x");
  expect_back_at_the_menu(term);
}

const std::vector<Row> kGridScreen = {
    {1, "GRID SQUARE"},
    {3, "Enter 2-, 4-, or 6-character grid square."},
    {4, "Short ones will be optimized to center of square."},
    {6, "Grid square = EM12LL"},
    {8, "LAT   (DD.MM) = 32.28"},
    {9, "LON  (DDD.MM) = 97.02"},
    {11, "(SOUTH latitude and EAST longitude shown as negative numbers.)"},
    {24, kPressAKey},
};

TEST(GridScreen, OverwritesThePromptLineAndShowsThePosition) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_and_type(term, "g", "em12\r"));
  ASSERT_TRUE(wait_for_rows(term, kGridScreen))
      << screen_mismatch(term, kGridScreen) << term.screen_dump();
  expect_title_in_reverse_video(term, 11);
  EXPECT_EQ(term.cursor_row(), 24);
  EXPECT_EQ(term.cursor_column(), 28);
  term.send("\x1b[A");  // a key without a character of its own ends the wait too
  expect_back_at_the_menu(term);
}

// A typed square that wraps onto a second row: output goes on below the row
// on which the cursor stood at Enter, so the completed square overwrites the
// second row, or, with the cursor taken back to the first row by Home, the
// first row.
TEST(GridScreen, OverwritesTheRowAboveTheCursorOfEnter) {
  std::string wrapping = "em12" + std::string(70, ' ');  // 13 + 74 cells: onto row 7
  struct Case {
    const char* keys_before_enter;
    std::vector<Row> rows;
  } cases[] = {
      {"",
       {{6, "Grid square? em12"},
        {7, "Grid square = EM12LL"},
        {9, "LAT   (DD.MM) = 32.28"},
        {10, "LON  (DDD.MM) = 97.02"},
        {12, "(SOUTH latitude and EAST longitude shown as negative numbers.)"}}},
      {"\x1b[H",
       {{6, "Grid square = EM12LL"},
        {8, "LAT   (DD.MM) = 32.28"},
        {9, "LON  (DDD.MM) = 97.02"},
        {11, "(SOUTH latitude and EAST longitude shown as negative numbers.)"}}},
  };
  for (const Case& c : cases) {
    PtyTerminal term;
    ASSERT_NO_FATAL_FAILURE(
        open_and_type(term, "g", (wrapping + c.keys_before_enter + "\r").c_str()));
    std::vector<Row> rows = {{1, "GRID SQUARE"},
                             {3, "Enter 2-, 4-, or 6-character grid square."},
                             {4, "Short ones will be optimized to center of square."},
                             {24, kPressAKey}};
    rows.insert(rows.end(), c.rows.begin(), c.rows.end());
    EXPECT_TRUE(wait_for_rows(term, rows)) << escaped(c.keys_before_enter) << "\n"
                                           << screen_mismatch(term, rows) << term.screen_dump();
  }
}

struct Conversion {
  const char* name;
  const char* menu_key;
  const char* typed;
  std::vector<Row> result;  // rows below the prompts
};

void PrintTo(const Conversion& p, std::ostream* os) {
  *os << p.name;
}

class ConversionTest : public testing::TestWithParam<Conversion> {};

TEST_P(ConversionTest, ShowsTheResultRows) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_and_type(term, GetParam().menu_key, GetParam().typed));
  ASSERT_TRUE(term.wait_for_text(24, 1, kPressAKey)) << term.screen_dump();
  for (const Row& row : GetParam().result) EXPECT_EQ(term.row_text(row.row), row.text);
  term.send(" ");
  expect_back_at_the_menu(term);
}

INSTANTIATE_TEST_SUITE_P(
    Both, ConversionTest,
    testing::Values(
        Conversion{"SouthEast", "L", "-33.52\r-151.13\r", {{8, "Grid square = QF56OD"}}},
        Conversion{"PoleAndDateLine", "l", "90\r180\r", {{8, "Grid square = AS00AA"}}},
        Conversion{"Field",
                   "G",
                   "jj\r",
                   {{6, "Grid square = JJ55LL"},
                    {8, "LAT   (DD.MM) = 5.28"},
                    {9, "LON  (DDD.MM) =-10.57"}}},
        Conversion{"SouthWestCorner",
                   "g",
                   "AA00AA\r",
                   {{6, "Grid square = AA00AA"},
                    {8, "LAT   (DD.MM) =-89.58"},
                    {9, "LON  (DDD.MM) = 179.57"}}}),
    [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

struct Rejected {
  const char* name;
  const char* menu_key;
  const char* typed;
};

void PrintTo(const Rejected& p, std::ostream* os) {
  *os << p.name;
}

class RejectedInputTest : public testing::TestWithParam<Rejected> {};

TEST_P(RejectedInputTest, GoesBackToTheMenuWithoutAWord) {
  PtyTerminal term;
  ASSERT_NO_FATAL_FAILURE(open_and_type(term, GetParam().menu_key, GetParam().typed));
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  EXPECT_FALSE(term.cursor_visible());
  term.send("q");
  EXPECT_EQ(term.wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, RejectedInputTest,
                         testing::Values(Rejected{"LatitudeAboveRange", "l", "90.01\r"},
                                         Rejected{"LongitudeBelowRange", "l", "0\r-180.01\r"},
                                         Rejected{"EmptySquare", "g", "\r"},
                                         Rejected{"OddLength", "g", "EM1\r"},
                                         Rejected{"FieldBeyondR", "g", "ZZ\r"},
                                         Rejected{"SubsquareBeyondX", "g", "JJ00AY\r"}),
                         [](const testing::TestParamInfo<Rejected>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace talvoran::e2e
