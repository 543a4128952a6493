// SPDX-License-Identifier: MIT
// The arithmetic that turns a grid square into a position: a square of two,
// four or six characters is completed to six, checked character by character,
// and becomes the latitude and longitude in DD.MM (south and east negative)
// of the centre of its subsquare. The screen of the menu key G, the command
// line and the tests all call it.
//
//   centre_of_square("em12")    // EM12LL: LAT 32.28, LON 97.02
//
// Each function runs some of the screen's steps on the program's variables,
// calling `check` with each step's number before it; the screen prints the
// completed square between the first two.
#pragma once

#include <string_view>

#include "locator/number.h"
#include "locator/program_state.h"
#include "locator/step_check.h"

namespace talvoran {

// Steps 6 to 9: GRID, as typed, put in upper case and completed to six
// characters. False, GRID left in upper case, for a length other than 2, 4
// or 6.
bool complete_square(ProgramState& st, StepCheck check = {});

// Step 11: the position (1 to 6) of the first character of the completed
// GRID outside its range, or 0 when every one is in range.
int misplaced_character(ProgramState& st, StepCheck check = {});

// Steps 12 to 18: LAT and LON, the centre of the valid, completed GRID's
// subsquare in DD.MM.
void centre_of_square(ProgramState& st, StepCheck check = {});

// All three on a typed square: what they leave in a fresh set of variables.
// `ok` is false for a wrong length (GRID then not completed) or a character
// out of its range (`misplaced` names it); the position is then 0.
struct SquareCentre {
  std::string grid;
  int misplaced = 0;
  bool ok = false;
  Number lat, lon;    // DD.MM, south and east negative
  Number latd, lond;  // the degrees they come from, north and west positive
};
SquareCentre centre_of_square(std::string_view typed);

}  // namespace talvoran
