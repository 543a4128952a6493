// SPDX-License-Identifier: MIT
// line_check, the check the program makes before each of its steps: it
// records the step (for error reports) and acts on pending control requests;
// a break ends the run here.
#pragma once

#include "console/console.h"
#include "console/control_requests.h"
#include "console/keyboard.h"
#include "console/run_end.h"

namespace talvoran {

// Inline, as it runs before every step: with nothing to take in and nothing
// requested it is a few loads.
inline void line_check(Console& c, ErrorLocation step) {
  // A step of another number is work between two looks at the keyboard; the
  // same step again is only the loop around a look.
  if (step != c.step) ++c.work_done;
  c.step = step;
  pump_input(c, 0);
  if (requests_pending(c.requests) && take_control_requests(c)) break_program();
}

}  // namespace talvoran
