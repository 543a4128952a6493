#include "locator/position_to_grid.h"

namespace talvoran {

// Not built yet: goes straight back to the menu.
void position_to_grid(Console&, ProgramState& state) { reset_state(state); }

}  // namespace talvoran
