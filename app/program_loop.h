// SPDX-License-Identifier: MIT
// The program loop: the title and the one-key menu, and the dispatch to the
// two conversion screens.
#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

// Runs until the run ends (it returns only by unwinding).
void run_program(Console& c, ProgramState& state);

// Draws the title and the menu; the cursor is left on row 7, column 1.
void draw_menu(Console& c);

}  // namespace talvoran
