// SPDX-License-Identifier: MIT
// The control-key capture and the taking of its requests: the break, the
// pause and the printer echo.
#pragma once

#include "console/console.h"

namespace talvoran {

// Looks at one arriving event before anything can reach the key queue.
void capture(Console& c, const InputEvent& event);

// The repetition of line_check: echo before pause before break, standing
// still while paused. Returns true when it ended with a break.
bool take_control_requests(Console& c);

}  // namespace talvoran
