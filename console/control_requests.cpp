// SPDX-License-Identifier: MIT
#include "console/control_requests.h"

namespace talvoran {

RequestOutcome take_requests(ControlRequests& r) {
  for (;;) {
    if (r.echo_requested) {
      r.echo_requested = false;
      r.printer_echo = !r.printer_echo;
    } else if (r.pause_requested) {
      r.pause_requested = false;
      r.paused = !r.paused;
    } else if (r.break_requested) {
      r.break_requested = false;
      r.paused = false;
      return RequestOutcome::break_run;
    } else {
      return r.paused ? RequestOutcome::stand_still : RequestOutcome::go_on;
    }
  }
}

}  // namespace talvoran
