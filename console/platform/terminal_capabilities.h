// SPDX-License-Identifier: MIT
// What the terminal can do, read once from terminfo for TERM: one table of
// control strings indexed by an enum, a few numbers and flags. When TERM is
// unset, unknown, or names an entry without cursor addressing, a plain
// xterm / ECMA-48 set stands in.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace talvoran {

enum class TermString : unsigned char {
  hide_cursor,         // civis
  show_cursor,         // cnorm
  show_strong_cursor,  // cvvis
  cursor_style,        // Ss (DECSCUSR), parameter: the style
  ring_bell,           // bel
  autowrap_off,        // rmam
  autowrap_on,         // smam
  attributes_off,      // sgr0
  erase_display,       // clear: home and erase all
  move_to,             // cup, parameters: row, column from 0
  move_right,          // cuf, parameter: columns
  to_column_1,         // cr
  scroll_region,       // csr, parameters: top, bottom row from 0
  scroll_up_one,       // ind, at the bottom of the region
  scroll_up,           // indn, parameter: rows
  erase_cells,         // ech, parameter: cells
  foreground,          // setaf, parameter: ANSI colour
  background,          // setab, parameter: ANSI colour
  bold,                // bold
  blink,               // blink
  reverse,             // rev
  count
};

struct TerminalCapabilities {
  std::array<std::string, static_cast<std::size_t>(TermString::count)> strings;
  int colours = 0;                        // 0: none
  bool back_colour_erase = false;         // bce: erased cells take the current background
  bool auto_margins = true;               // am
  bool late_wrap = false;                 // xenl: the cursor waits at the margin
  int entry_rows = 0, entry_columns = 0;  // the size the entry gives, 0 when none
  std::string source;  // where the table came from, for a reader of the code or logs

  const std::string& get(TermString s) const { return strings[static_cast<std::size_t>(s)]; }
  std::string& get(TermString s) { return strings[static_cast<std::size_t>(s)]; }
  bool has(TermString s) const { return !get(s).empty(); }
  // The string with its parameters filled in (terminfo's parameter language);
  // empty when the terminal lacks it.
  std::string format(TermString s, int p1 = 0, int p2 = 0) const;
};

// The entry for TERM, or the fallback.
TerminalCapabilities read_terminal_capabilities();
// The plain xterm / ECMA-48 set.
TerminalCapabilities fallback_capabilities();

}  // namespace talvoran
