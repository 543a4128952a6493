#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

void position_to_grid(Console& c, ProgramState& state);

}  // namespace talvoran
