// SPDX-License-Identifier: MIT
#include "console/screen.h"

#include <algorithm>
#include <cstring>

#include "console/run_error.h"

namespace talvoran {
namespace {

// A screenful of blanks in the normal attribute, the one the program clears
// its screens in: blanking in it is one copy.
constexpr std::array<Cell, kScreenWidth * kScreenHeight> kNormalBlanks{};
// Ties the default Cell to the normal blank: with other defaults, the copy in blank_cells would
// fill the screen with something else.
static_assert(kNormalBlanks[0] == Cell{' ', kNormalAttribute});

// Blanks `count` cells from `first` on in the current attribute: copied from
// kNormalBlanks, or in another attribute a few are written and the rest
// copied from them in doubling steps.
void blank_cells(ScreenState& s, Cell* first, int count) {
  if (s.attribute == kNormalAttribute) {
    std::memcpy(first, kNormalBlanks.data(), static_cast<std::size_t>(count) * sizeof(Cell));
    return;
  }
  const Cell blank{' ', s.attribute};
  int done = std::min(count, 16);
  std::fill_n(first, done, blank);
  // Each pass copies from the cells already filled, never more than there are, so source and
  // target cannot overlap. For a row of 80 the filled count goes 16, 32, 64, and the last pass
  // copies only the 16 left.
  for (; done < count; done *= 2)
    std::memcpy(first + done, first,
                static_cast<std::size_t>(std::min(done, count - done)) * sizeof(Cell));
}

void blank_row(ScreenState& s, int row) {
  blank_cells(s, &s.at(row, 1), kScreenWidth);
}

// Moves rows first+1..last up to first..last-1 and blanks the last row.
void scroll_up(ScreenState& s, int first, int last) {
  // The target lies before the source, so a forward copy is right although the two ranges overlap.
  std::copy(&s.at(first + 1, 1), &s.at(last, 1) + kScreenWidth, &s.at(first, 1));
  blank_row(s, last);
}

void draw_function_key_line(ScreenState& s) {
  blank_row(s, kScreenHeight);
  for (int k = 1; k <= 10; ++k) {
    // The labels stand 8 columns apart: key 1 at column 1, key 2 at 9, key 10 at 73 and 74. Only
    // the code is set, so each keeps the attribute blank_row gave its cell.
    int column = 8 * k - 7;
    if (k == 10) {
      s.at(kScreenHeight, column++).code = '1';
      s.at(kScreenHeight, column).code = '0';
    } else {
      s.at(kScreenHeight, column).code = static_cast<std::uint8_t>('0' + k);
    }
  }
}

// Steps 1.1-1.3 of printing a character: the cell gets the code as a symbol.
void put_symbol(ScreenState& s, std::uint8_t code) {
  // The wrap is put off until another symbol comes, so filling column 80 of row 24 does not scroll
  // by itself.
  if (s.column == kPendingWrapColumn) end_line(s);
  s.at(s.row, s.column) = Cell{code, s.attribute};
  ++s.column;
  if (s.echo) s.echoed.push_back(static_cast<char>(code));
}

}  // namespace

void end_line(ScreenState& s) {
  s.cursor_visible = false;
  if (s.echo) s.echoed += "\r\n";
  s.column = 1;
  // A line end on row 25 counts as one on row 24: the window scrolls, row 25 stays and the cursor
  // lands on row 24.
  if (s.row == kScreenHeight) s.row = kTextWindowRows;
  if (s.row == kTextWindowRows) {
    scroll_up(s, 1, kTextWindowRows);
    ++s.window_scrolls;
  } else {
    ++s.row;
  }
}

void print_char(ScreenState& s, std::uint8_t code) {
  s.cursor_visible = false;
  switch (code) {
    case 7:
      ring_bell(s);
      return;
    case 9:
      // Writes at least one space and stops at column 9, 17 and so on. From column 73 it stops at
      // 81, the pending wrap; from 81 the first space wraps, and the tab ends at column 9 of the
      // new line.
      do put_symbol(s, ' ');
      while ((s.column - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      end_line(s);
      return;
    case 11:
      s.row = 1;
      s.column = 1;
      return;
    case 12:
      clear_screen(s);
      return;
    case 28:
      if (s.column < kScreenWidth) {
        ++s.column;
      } else if (s.row < kTextWindowRows) {
        ++s.row;
        s.column = 1;
      }
      return;
    case 29:
      // From the pending wrap at 81 this steps back to column 80. In column 1 it goes to the end
      // of the row above, but rows 1 and 25 hold the cursor.
      if (s.column > 1) {
        --s.column;
      } else if (s.row != 1 && s.row != kScreenHeight) {
        --s.row;
        s.column = kScreenWidth;
      }
      return;
    case 30:
      if (s.row != 1 && s.row != kScreenHeight) --s.row;
      return;
    case 31:
      if (s.row < kTextWindowRows) ++s.row;
      return;
    default:
      put_symbol(s, code);
  }
}

// Only 13 acts as a control here; codes such as 7, 10 or 12 are put into the cell as symbols.
void print_symbol(ScreenState& s, std::uint8_t code) {
  s.cursor_visible = false;
  if (code == 13) {
    end_line(s);
  } else {
    put_symbol(s, code);
  }
}

void print_text(ScreenState& s, std::string_view text) {
  s.cursor_visible = false;
  // Five bytes at column 76 just fit; at column 77 only four cells are left, so the line ends
  // first. A text longer than a row still wraps in put_symbol.
  if (needs_new_line(s.column, text.size())) end_line(s);
  for (char c : text) print_char(s, static_cast<std::uint8_t>(c));
}

void print_spaces(ScreenState& s, int n) {
  s.cursor_visible = false;
  // The count is taken modulo 80: 85 prints 5 spaces, 80 prints none, and a negative count none.
  for (int k = std::max(n, 0) % kScreenWidth; k > 0; --k) print_char(s, ' ');
}

void clear_screen(ScreenState& s) {
  s.cursor_visible = false;
  blank_cells(s, &s.at(1, 1), kTextWindowRows * kScreenWidth);
  if (s.function_key_line_on) {
    draw_function_key_line(s);
  } else {
    blank_row(s, kScreenHeight);
  }
  s.row = 1;
  s.column = 1;
}

void locate(ScreenState& s, std::optional<int> row, std::optional<int> column) {
  // Row 25 can be reached only while the function-key line is off. Both arguments are checked
  // before anything changes, so an error leaves the cursor as it was.
  int max_row = s.function_key_line_on ? kTextWindowRows : kScreenHeight;
  if (row && (*row < 1 || *row > max_row)) raise_error(error::kIllegalFunctionCall);
  if (column && (*column < 1 || *column > kScreenWidth)) raise_error(error::kIllegalFunctionCall);
  s.cursor_visible = false;
  if (row) s.row = *row;
  if (column) s.column = *column;
}

int cursor_row(const ScreenState& s) {
  // In the pending wrap the row given is the one the next symbol would go to, as end_line would
  // choose it: row 5 gives 6, rows 24 and 25 give 24.
  if (s.column <= kScreenWidth) return s.row;
  return s.row < kTextWindowRows ? s.row + 1 : kTextWindowRows;
}

void toggle_function_key_line(ScreenState& s) {
  s.cursor_visible = false;
  s.function_key_line_on = !s.function_key_line_on;
  if (s.function_key_line_on) {
    draw_function_key_line(s);
  } else {
    blank_row(s, kScreenHeight);
  }
}

void ring_bell(ScreenState& s) {
  ++s.bells;
}

// Unlike in print_char, 13 and 10 are separate moves, so a new line needs both. A 13 also clears a
// pending wrap: 80 symbols from column 1 followed by 13, 10 go down one row, not two.
void write_end_text(ScreenState& s, std::string_view text) {
  auto line_feed = [&s] {
    if (s.row < kScreenHeight) {
      ++s.row;
    } else {
      scroll_up(s, 1, kScreenHeight);
      ++s.screen_scrolls;
    }
  };
  s.cursor_visible = false;
  for (char ch : text) {
    auto code = static_cast<std::uint8_t>(ch);
    if (code == 13) {
      s.column = 1;
    } else if (code == 10) {
      line_feed();
    } else {
      if (s.column == kPendingWrapColumn) {
        s.column = 1;
        line_feed();
      }
      s.at(s.row, s.column) = Cell{code, s.attribute};
      ++s.column;
    }
  }
}

}  // namespace talvoran
