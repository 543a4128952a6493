#include "locator/grid_to_position.h"

namespace talvoran {

// Not built yet: goes straight back to the menu.
void grid_to_position(Console&, ProgramState& state) { reset_state(state); }

}  // namespace talvoran
