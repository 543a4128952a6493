// SPDX-License-Identifier: MIT
// The program-wide variables of the conversion screens, kept under their
// short upper-case names. Every numeric one is a Number.
#pragma once

#include <string>

#include "locator/number.h"

namespace talvoran {

struct ProgramState {
  Number E, LAT, LON, SA, SL, LATD, LOND, X, FA, FS, LA, LS, LSUB, N, I;
  std::string GRID, CH, KEY;
};

// Every Number to 0 and every text to empty, as at the start of the run.
void reset_state(ProgramState& state);

}  // namespace talvoran
