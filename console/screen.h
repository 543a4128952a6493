// SPDX-License-Identifier: MIT
// The 80 x 25 text screen as the program sees it: cells, cursor, colours and
// the printing rules that move the cursor, wrap and scroll. Pure model: the
// terminal layer is handed this state and draws it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/run_error.h"

namespace talvoran {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;
inline constexpr int kTextWindowRows = 24;  // rows 1-24 scroll; row 25 does not
inline constexpr int kPendingWrapColumn = kScreenWidth + 1;

// Attribute bits 0-3 foreground, 4-6 background, 7 blink.
inline constexpr std::uint8_t kNormalAttribute = 0x07;
inline constexpr std::uint8_t kBlinkBit = 0x80;

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = kNormalAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { normal, insert };

struct ScreenState {
  std::array<Cell, kScreenWidth * kScreenHeight> cells{};
  int row = 1;     // 1-25
  int column = 1;  // 1-81; 81 is the pending-wrap state
  int foreground = 7;
  int background = 0;
  std::uint8_t attribute = kNormalAttribute;
  bool function_key_line_on = false;
  bool cursor_visible = false;
  CursorShape cursor_shape = CursorShape::normal;

  // Running counts the display reads to render events rather than cells: the
  // bell, and scrolls of the text window (rows 1-24) and of the whole screen.
  std::uint32_t bells = 0;
  std::uint32_t window_scrolls = 0;
  std::uint32_t screen_scrolls = 0;

  // While echo is set, every character printed into a cell and every line
  // end made is also collected in echoed (a line end as 13, 10), for the
  // printer echo. The function-key line, clearing, moves and the texts of the
  // end of a run are not printing and collect nothing.
  bool echo = false;
  std::string echoed;

  Cell& at(int r, int c) { return cells[(r - 1) * kScreenWidth + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * kScreenWidth + (c - 1)]; }
};

// The fit rule: whether an item of `length` bytes printed at `column` must
// start on the next row (only when it does not fit the cells left).
inline bool needs_new_line(int column, std::size_t length) {
  return column > 1 && static_cast<int>(length) > kPendingWrapColumn - column;
}

// Printing. Each of these hides the cursor.
void print_char(ScreenState& s, std::uint8_t code);
void print_symbol(ScreenState& s, std::uint8_t code);
void print_text(ScreenState& s, std::string_view text);
void print_spaces(ScreenState& s, int n);
void end_line(ScreenState& s);
void clear_screen(ScreenState& s);

// Raise error 5 for an argument out of range; a left-out value keeps its own.
// set_color is inline, as every screen sets its colours several times.
inline void set_color(ScreenState& s, std::optional<int> foreground,
                      std::optional<int> background) {
  if ((!foreground && !background) || (foreground && (*foreground < 0 || *foreground > 31)) ||
      (background && (*background < 0 || *background > 15))) [[unlikely]]
    raise_error(error::kIllegalFunctionCall);
  if (foreground) s.foreground = *foreground;
  if (background) s.background = *background;
  s.attribute = static_cast<std::uint8_t>((s.background % 8) * 16 + s.foreground % 16 +
                                          (s.foreground >= 16 ? kBlinkBit : 0));
}
void locate(ScreenState& s, std::optional<int> row, std::optional<int> column);

int cursor_row(const ScreenState& s);
void toggle_function_key_line(ScreenState& s);
void ring_bell(ScreenState& s);
inline void show_cursor(ScreenState& s, CursorShape shape) {
  s.cursor_visible = true;
  s.cursor_shape = shape;
}
inline void hide_cursor(ScreenState& s) {
  s.cursor_visible = false;
}

// The texts of the end of a run: written at the cursor without the fit rule,
// 13 returns to column 1, 10 goes down a row, and both the right edge and a
// new line on row 25 use the whole screen (all 25 rows scroll).
void write_end_text(ScreenState& s, std::string_view text);

}  // namespace talvoran
