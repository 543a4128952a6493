// SPDX-License-Identifier: MIT
// line_check, the check the program makes before each of its steps: it
// records the step (for error reports) and acts on pending control requests;
// a break ends the run here.
#pragma once

#include "console/console.h"

namespace talvoran {

void line_check(Console& c, ErrorLocation step);

}  // namespace talvoran
