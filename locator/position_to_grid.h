// SPDX-License-Identifier: MIT
// The screen that the menu key L opens: a latitude and a longitude in DD.MM
// become the six-character grid square that holds the position.
#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

void position_to_grid(Console& c, ProgramState& state);

}  // namespace talvoran
