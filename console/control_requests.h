// SPDX-License-Identifier: MIT
// What the control keys mean: the capture of the break, pause and echo keys
// as they arrive, and the order in which their requests are taken. Pure: it
// reads no keys and waits for nothing; the keyboard does both.
#pragma once

#include <optional>

#include "console/console.h"

namespace talvoran {

// Looks at one arriving key event (not the end of input) before anything can
// reach the key queue: records its requests, and gives the key that goes on
// to the queue, if any.
std::optional<Key> capture(ControlRequests& r, const InputEvent& event);

enum class RequestOutcome {
  go_on,        // nothing pending: the program goes on
  break_run,    // a break: the run ends
  stand_still,  // paused: nothing more until a key arrives
};

// Whether line_check has anything to take.
inline bool requests_pending(const ControlRequests& r) {
  return r.break_requested || r.pause_requested || r.echo_requested || r.paused;
}

// The repetition of line_check, echo before pause before break, as far as it
// can go without a new key.
RequestOutcome take_requests(ControlRequests& r);

}  // namespace talvoran
