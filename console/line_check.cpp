// SPDX-License-Identifier: MIT
#include "console/line_check.h"

#include "console/keyboard.h"
#include "console/run_end.h"

namespace talvoran {

void line_check(Console& c, ErrorLocation step) {
  c.step = step;
  pump_input(c, 0);
  if (take_control_requests(c)) break_program();
}

}  // namespace talvoran
