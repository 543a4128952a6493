// SPDX-License-Identifier: MIT
// The arithmetic that turns a position into its grid square: a latitude and
// a longitude in DD.MM (south and east negative) become the six characters
// of the subsquare that holds them. The screen of the menu key L, the
// command line and the tests all call it.
//
//   square_of_position(lat, lon)           // "EM12OS" for 32.47, 96.48
//   square_of_degrees(latd, lond)          // "EM12OS" for 32.7767, 96.797
//
// A screen runs it on the program's variables with its own check before
// each step; the values alone go through a fresh set of them.
#pragma once

#include <string>

#include "locator/number.h"
#include "locator/program_state.h"
#include "locator/step_check.h"

namespace talvoran {

// The ranges a typed position must lie in; anything else is no position.
inline bool latitude_in_range(Number lat) {
  return !(lat < -90 || lat > 90);
}
inline bool longitude_in_range(Number lon) {
  return !(lon < -180 || lon > 180);
}

// From LAT and LON, each in its range, to GRID, through steps 8 to 14 of the
// screen (`check` is called with each number before its step). Every variable
// the steps use is left as they leave it.
void square_of_position(ProgramState& st, StepCheck check = {});

// The square of a position in range, by the same steps.
std::string square_of_position(Number lat, Number lon);

// The steps from decimal degrees on (10 to 14): from LATD (north positive)
// and LOND (west positive), each in its range, to GRID. square_of_position
// is step 8, which turns LAT and LON into them, then these.
void square_of_degrees(ProgramState& st, StepCheck check = {});
std::string square_of_degrees(Number latd, Number lond);

}  // namespace talvoran
