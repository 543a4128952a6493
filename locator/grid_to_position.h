// SPDX-License-Identifier: MIT
// The screen that the menu key G opens: a grid square of two, four or six
// characters becomes the position of the centre of its subsquare.
#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

void grid_to_position(Console& c, ProgramState& state);

}  // namespace talvoran
