// SPDX-License-Identifier: MIT
// The keyboard: every look at the key source, the key queue that keys typed
// ahead wait in, in order, for poll_key and read_key, and the waits for keys
// (a pause among them). What the control keys mean is control_requests'.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/console.h"

namespace talvoran {

// Thrown by read_key when a redirected standard input has ended; the line
// editor turns it into error 62.
struct EndOfInput {};

// A run whose input never keeps it waiting (< /dev/zero) still shows what
// it has printed, once in this many looks at the keyboard.
inline constexpr std::uint32_t kLooksBetweenShows = 65536;

// Takes in the events the key source has, waiting at most timeout_ms (or
// with kNoDeadline until something comes) when there are none. Before any
// wait, and every kLooksBetweenShows looks, the display is brought up to
// date (and a redirected output flushed).
void take_in_events(Console& c, int timeout_ms);

// take_in_events, skipped where it can have nothing to bring: a look that
// wants no keys from a redirected input and may not wait can only bring a
// break, which leaves its flag set. Inline, as it runs before every step.
inline void pump_input(Console& c, int timeout_ms) {
  if (timeout_ms == 0 && c.looks.quiet_unless && *c.looks.quiet_unless == 0 &&
      !c.input_is_console && !c.key_queue.empty() && c.looks.unshown + 1 < kLooksBetweenShows) {
    ++c.looks.unshown;
    return;
  }
  take_in_events(c, timeout_ms);
}

// The oldest key as a key text, "" when none is waiting (or it is one the
// console has no code for). Ends the run silently when a redirected input
// has ended. A look never keeps the program from its work, but when the
// program does nothing between looks (Console::work_done) there is no
// work to keep it from: a look with no key waiting then sleeps until an
// event comes (a key, a signal), and answers "" for one that brings no key.
KeyText poll_key(Console& c);

// Takes the oldest key for the program's use.
inline Key take_key(Console& c) {
  Key key = c.key_queue.front();
  c.key_queue.pop_front();
  c.keys_taken.add_one();
  return key;
}

// read_key when the oldest key is not one to give at once.
KeyText wait_for_key_text(Console& c);

// Waits for a key that gives a key text, doing the work of line_check while
// it waits. Sleeps until an event comes. Inline for the key already queued,
// as every typed key comes this way.
inline KeyText read_key(Console& c) {
  ++c.work_done;
  pump_input(c, 0);
  if (!c.key_queue.empty() && has_key_text(c.key_queue.front())) return key_text(take_key(c));
  return wait_for_key_text(c);
}

// Whether read_key would return a key without waiting.
inline bool key_waiting(Console& c) {
  ++c.work_done;
  pump_input(c, 0);
  for (const Key& key : c.key_queue)
    if (has_key_text(key)) return true;
  return false;
}

// The work of line_check: takes the pending control requests, standing still
// while paused until a key ends the pause (or the input ends), asleep until
// each event. Returns true when it ended with a break.
bool take_control_requests(Console& c);

void discard_typed_ahead(Console& c);

// Reads the keyboard for `time` and discards the keys that come, in one
// wait: one that an event cuts short goes on for the time left. The break
// and pause keys only set their requests.
void discard_keys_for(Console& c, std::chrono::milliseconds time);

}  // namespace talvoran
