// SPDX-License-Identifier: MIT
#include "locator/wait_for_key.h"

#include "console/keyboard.h"

namespace talvoran {

// Empties KEY before polling, so an earlier key cannot end the wait.
void wait_for_key(Console& c, ProgramState& state) {
  state.KEY.clear();
  while (state.KEY.empty()) state.KEY = poll_key(c);
}

}  // namespace talvoran
