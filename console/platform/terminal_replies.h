// SPDX-License-Identifier: MIT
// What the terminal answered to the questions the run asks it at its start
// (terminal_queries, terminal_display.h): the key decoder reads the answers
// out of the strings and reports it takes in, whenever they come, and the
// display hands the cursor back as the terminal had it.
#pragma once

#include <string>

namespace talvoran {

struct TerminalReplies {
  // The cursor's colour, from OSC 12: "rgb:" and three hexadecimal fields,
  // or "#" and hexadecimal digits; empty while none has come.
  std::string cursor_colour;
  // The cursor's style, from DECRQSS SP q: the DECSCUSR parameter in force
  // (0 the terminal's own); -1 while none has come.
  int cursor_style = -1;
  // The answer to DA1, which every terminal gives and gives after the
  // answers to the questions before it, has come: nothing more is due.
  bool settled = false;
};

// Whether a colour of an OSC answer is so dark that a cursor in it would
// not show on the grid's black cells. False for a text of no colour.
bool colour_is_dark(const std::string& colour);

}  // namespace talvoran
