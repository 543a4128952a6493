// SPDX-License-Identifier: MIT
// The line editor of prompted input: one typed line with echo and editing.
// It keeps the screen cursor on the cell of the cursor index by moving it one
// cell at a time, so a line that wraps or scrolls the text window stays
// editable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace talvoran {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr std::size_t kPendingGroupSize = 16;

struct LineEditor {
  std::string text;
  std::size_t cursor = 0;  // index in text of the next typed byte
  bool insert = false;
  std::string pending;    // typed bytes not yet put into the text
  std::size_t shown = 0;  // index of the cell the screen cursor stands on
};

// Whether the key table types a character key of this code into the line
// (every code from 32 up but 253, and the control codes of Ctrl+A, D, O,
// P, Q, S and V to Z).
bool key_table_types(std::uint8_t code);

// Reads and returns one line; ends the run on the break, and raises error 62
// when a redirected input ends inside the line.
std::string edit_line(Console& c);

// The right-edge rule for a cursor in the pending-wrap state: print the byte
// under the cursor again (a blank at the end of the text) and step back, so
// the cursor stands in column 1 of the next row.
void apply_right_edge_rule(Console& c, const LineEditor& ed);

}  // namespace talvoran
