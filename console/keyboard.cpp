// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "console/control_requests.h"
#include "console/run_end.h"

namespace talvoran {

namespace {

// Takes the oldest key for the program's use.
Key take_key(Console& c) {
  Key key = c.key_queue.front();
  c.key_queue.pop_front();
  c.keys_taken.add_one();
  return key;
}

// What was printed is written out, or drawn on the terminal.
void show_output(Console& c) {
  if (!c.output_is_console) c.devices.output.flush();
  c.devices.display.update(c.screen);  // with output redirected, only the bell
  c.looks_unshown = 0;
}

}  // namespace

void take_in_events(Console& c, int timeout_ms) {
  if (++c.looks_unshown >= kLooksBetweenShows) show_output(c);
  // A redirected input is read only as its keys are used, so a break can
  // still discard what it has not read.
  bool want_keys = c.input_is_console || c.key_queue.empty();
  std::vector<InputEvent>& events = c.arrived;
  events.clear();
  c.devices.keys.read(events, 0, want_keys);
  if (events.empty() && timeout_ms != 0 && !c.input_ended) {
    // Nothing has come: what was printed is shown before the wait.
    show_output(c);
    c.devices.keys.read(events, timeout_ms, want_keys);
  }
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::end_of_input) {
      c.input_ended = true;
    } else if (std::optional<Key> key = capture(c.requests, e)) {
      c.key_queue.push_back(*key);
    }
  }
}

std::string poll_key(Console& c) {
  bool idle = c.only_looking && c.key_queue.empty() && !c.input_ended;
  pump_input(c, idle ? kNoDeadline : 0);
  if (c.key_queue.empty()) {
    if (c.input_ended) end_program();
    c.only_looking = true;
    return {};
  }
  std::string text = key_text(take_key(c));
  c.only_looking = text.empty();  // a discarded key: the program still has nothing
  return text;
}

std::string read_key(Console& c) {
  c.only_looking = false;
  pump_input(c, 0);
  for (;;) {
    while (!c.key_queue.empty()) {
      std::string text = key_text(take_key(c));
      if (!text.empty()) return text;
    }
    if (take_control_requests(c)) break_program();
    if (c.input_ended) throw EndOfInput{};
    pump_input(c, kNoDeadline);
  }
}

bool key_waiting(Console& c) {
  c.only_looking = false;
  pump_input(c, 0);
  return std::any_of(c.key_queue.begin(), c.key_queue.end(), has_key_text);
}

bool take_control_requests(Console& c) {
  if (requests_pending(c.requests)) c.only_looking = false;
  for (;;) {
    switch (take_requests(c.requests)) {
      case RequestOutcome::go_on:
        return false;
      case RequestOutcome::break_run:
        return true;
      case RequestOutcome::stand_still:
        if (c.input_ended) {
          // No key can end the pause any more: the run goes on to its next
          // look for a key, where the end of input ends it.
          c.requests.paused = false;
          return false;
        }
        pump_input(c, kNoDeadline);
        break;
    }
  }
}

void discard_typed_ahead(Console& c) {
  c.key_queue.clear();
}

void discard_keys_for(Console& c, std::chrono::milliseconds time) {
  const auto end = c.devices.keys.now() + time;
  for (auto left = time; left > left.zero() && !c.input_ended; left = end - c.devices.keys.now()) {
    pump_input(c, static_cast<int>(left.count()));
    discard_typed_ahead(c);
  }
}

}  // namespace talvoran
