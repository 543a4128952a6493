// SPDX-License-Identifier: MIT
#include "console/control_requests.h"

namespace talvoran {

std::optional<Key> capture(ControlRequests& r, const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::break_key:
      (r.paused ? r.pause_requested : r.break_requested) = true;
      return std::nullopt;
    case InputEvent::Kind::pause_key:
      if (!r.paused) r.pause_requested = true;
      return std::nullopt;
    case InputEvent::Kind::end_of_input:
      return std::nullopt;  // not a key: the keyboard takes it
    case InputEvent::Kind::toggle_key:
      if (r.paused) return std::nullopt;  // discarded without ending the pause
      break;
    case InputEvent::Kind::key:
      break;
  }
  bool echo_key = event.key.kind == Key::Kind::special && event.key.code == kPrintScreenCode;
  if (echo_key) r.echo_requested = true;
  if (r.paused) {
    // Any other key ends the pause and is never seen by the program.
    if (!echo_key) r.pause_requested = true;
    return std::nullopt;
  }
  return event.key;
}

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
