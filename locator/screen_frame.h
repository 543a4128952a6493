// SPDX-License-Identifier: MIT
// What both conversion screens share: the title row in reverse video with a
// blank row under it, and the key wait on row 24 that ends them.
#pragma once

#include <string_view>

#include "console/console.h"
#include "locator/program_state.h"

namespace talvoran {

void draw_title(Console& c, std::string_view title);

// "< Press a key to continue >" on row 24, then the wait for a key.
void press_a_key(Console& c, ProgramState& state);

}  // namespace talvoran
