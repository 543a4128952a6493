// SPDX-License-Identifier: MIT
// The key wait that ends each conversion screen.
#pragma once

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

// Polls until a key arrives; the key is consumed and otherwise ignored. No
// control requests are taken inside the wait.
void wait_for_key(Console& c, ProgramState& state);

}  // namespace talvoran
