#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

void grid_to_position(Console& c, ProgramState& state);

}  // namespace talvoran
