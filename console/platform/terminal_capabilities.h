// SPDX-License-Identifier: MIT
// What the terminal can do, read once: one table of control strings indexed
// by an enum, a few numbers and flags. On POSIX it is read from terminfo for
// TERM; when TERM is unset or unknown, a plain xterm / ECMA-48 set stands
// in, and an entry without cursor addressing (TERM=dumb) gets no control
// strings at all. The Windows console has the ECMA-48 set.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace talvoran {

enum class TermString : unsigned char {
  hide_cursor,          // civis
  show_cursor,          // cnorm
  show_strong_cursor,   // cvvis
  cursor_style,         // Ss (DECSCUSR), parameter: the style
  ring_bell,            // bel
  autowrap_off,         // rmam
  autowrap_on,          // smam
  attributes_off,       // sgr0
  erase_display,        // clear: home and erase all
  move_to,              // cup, parameters: row, column from 0
  move_right,           // cuf, parameter: columns
  to_column_1,          // cr
  scroll_region,        // csr, parameters: top, bottom row from 0
  scroll_up_one,        // ind, at the bottom of the region
  scroll_up,            // indn, parameter: rows
  erase_cells,          // ech, parameter: cells
  foreground,           // setaf, parameter: ANSI colour
  background,           // setab, parameter: ANSI colour
  bold,                 // bold
  blink,                // blink
  reverse,              // rev
  keypad_on,            // smkx: the keys send what the entry's key strings say
  keypad_off,           // rmkx
  cursor_style_reset,   // Se: the terminal's own cursor shape
  cursor_colour,        // Cs, parameter: a colour as text
  cursor_colour_reset,  // Cr
  insert_char,          // ich1
  insert_chars,         // ich, parameter: cells
  insert_mode_on,       // smir
  insert_mode_off,      // rmir
  count
};

struct TerminalCapabilities {
  std::array<std::string, static_cast<std::size_t>(TermString::count)> strings;
  int colours = 0;                        // 0: none
  bool back_colour_erase = false;         // bce: erased cells take the current background
  bool auto_margins = true;               // am
  bool late_wrap = false;                 // xenl: the cursor waits at the margin
  int entry_rows = 0, entry_columns = 0;  // the size the entry gives, 0 when none
  // The cursor can be placed: false for an entry without cursor addressing,
  // whose terminal gets plain lines as a redirected output does.
  bool addressable = true;
  std::string source;  // where the table came from, for a reader of the code or logs

  const std::string& get(TermString s) const { return strings[static_cast<std::size_t>(s)]; }
  std::string& get(TermString s) { return strings[static_cast<std::size_t>(s)]; }
  bool has(TermString s) const { return !get(s).empty(); }
  // The string with its parameters filled in (terminfo's parameter language;
  // on Windows the part of it that the ECMA-48 set uses); empty when the
  // terminal lacks it.
  std::string format(TermString s, int p1 = 0, int p2 = 0) const;
  // The same for a string whose one parameter is a text.
  std::string format_text(TermString s, const char* text) const;
};

// The entry for TERM, or the fallback; on Windows the ECMA-48 set. NO_COLOR set to anything but the
// empty text asks for no colour: the table then has none.
TerminalCapabilities read_terminal_capabilities();
// The plain xterm / ECMA-48 set.
TerminalCapabilities fallback_capabilities();

}  // namespace talvoran
