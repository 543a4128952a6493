// SPDX-License-Identifier: MIT
#include "console/line_check.h"

#include "console/keyboard.h"
#include "console/run_end.h"

namespace talvoran {

void line_check(Console& c, ErrorLocation step) {
  // A step of another number is work between two looks at the keyboard; the
  // same step again is only the loop around a look.
  if (step != c.step) c.only_looking = false;
  c.step = step;
  pump_input(c, 0);
  if (take_control_requests(c)) break_program();
}

}  // namespace talvoran
