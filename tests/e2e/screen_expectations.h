// SPDX-License-Identifier: MIT
// What the tests expect to see on the emulated screen, and the screens that
// several tests share.
//
//   EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
//   ASSERT_TRUE(wait_for_rows(term, kMenuRows));
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pty_terminal.h"

namespace talvoran::e2e {

struct Row {
  int row;
  std::string text;  // the row's text; trailing blanks are not compared
};

// Empty when the listed rows show exactly these texts and every other row of
// the grid (rows 1 to 25, columns 1 to 80, as far as the terminal shows them)
// is blank; otherwise says which rows differ.
std::string screen_mismatch(const PtyTerminal& term, const std::vector<Row>& rows);
std::function<bool()> showing(const PtyTerminal& term, const std::vector<Row>& rows);
// The wanted rows and the screen's side by side, differing rows marked.
std::string side_by_side(const PtyTerminal& term, const std::vector<Row>& rows);
// Waits until the screen shows exactly these rows; on failure (the deadline,
// or the program gone quiet with the screen otherwise) writes both side by
// side to the test's error stream.
bool wait_for_rows(PtyTerminal& term, const std::vector<Row>& rows,
                   std::chrono::milliseconds deadline = kDeadline);

inline const std::vector<Row> kMenuRows = {
    {1, "TALVORAN          By Tollandor (QZ0XX)"},
    {3, "Which do you want to convert FROM?"},
    {5, "Lat/Lon   Grid   Quit"},
};

// The position screen (the menu key L) once a position has been typed: its
// heading, the two typed lines, the square and the key wait.
std::vector<Row> position_screen_rows(const std::string& lat, const std::string& lon,
                                      const std::string& square);

// Ends the run one of its ways out: with 0, by the keys (the program's own
// end, which must give status 0); with a signal's number, by that signal,
// which must end it as the signal does. False, with the reason in the test's
// error stream, when it does not end so.
bool end_run(PtyTerminal& term, int way_out, const std::string& keys = "q");

// The function-key line: slot k holds the number k and blanks, 8 columns
// each (trailing blanks cut, as Row texts are).
std::string function_key_line();

// Waits for the first menu; false (with the screen in the test's message)
// when it does not come.
bool wait_for_menu(PtyTerminal& term);

// The final key wait holds: the program is still running a moment after
// "Hit any key to return to system" was shown, so keys typed before it did
// not answer it and a key sent now is not one of those discarded.
bool key_wait_holds(PtyTerminal& term);

}  // namespace talvoran::e2e
