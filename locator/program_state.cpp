// SPDX-License-Identifier: MIT
#include "locator/program_state.h"

namespace talvoran {

void reset_state(ProgramState& state) {
  state = ProgramState{};
}

}  // namespace talvoran
