// SPDX-License-Identifier: MIT
#include "console/control_requests.h"

#include "console/keyboard.h"

namespace talvoran {

void capture(Console& c, const InputEvent& event) {
  ControlRequests& r = c.requests;
  switch (event.kind) {
    case InputEvent::Kind::break_key:
      (r.paused ? r.pause_requested : r.break_requested) = true;
      return;
    case InputEvent::Kind::pause_key:
      if (!r.paused) r.pause_requested = true;
      return;
    case InputEvent::Kind::end_of_input:
      c.input_ended = true;
      return;
    case InputEvent::Kind::toggle_key:
      if (r.paused) return;  // discarded without ending the pause
      break;
    case InputEvent::Kind::key:
      break;
  }
  bool echo_key = event.key.kind == Key::Kind::special && event.key.code == kPrintScreenCode;
  if (echo_key) r.echo_requested = true;
  if (r.paused) {
    // Any other key ends the pause and is never seen by the program.
    if (!echo_key) r.pause_requested = true;
    return;
  }
  c.key_queue.push_back(event.key);
}

bool take_control_requests(Console& c) {
  ControlRequests& r = c.requests;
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
      return true;
    } else if (r.paused) {
      if (c.input_ended) {
        // No key can end the pause any more: the run goes on to its next
        // look for a key, where the end of input ends it.
        r.paused = false;
        return false;
      }
      pump_input(c, kIdleWaitMs);
    } else {
      return false;
    }
  }
}

}  // namespace talvoran
