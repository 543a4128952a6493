// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <optional>

#include "console/control_requests.h"
#include "console/run_end.h"

namespace talvoran {

namespace {

// What was printed is written out, or drawn on the terminal.
void show_output(Console& c) {
  if (!c.output_is_console) c.devices.output.flush();
  c.devices.display.update(c.screen);  // with output redirected, only the bell
  c.looks.unshown = 0;
}

}  // namespace

void take_in_events(Console& c, int timeout_ms) {
  if (++c.looks.unshown >= kLooksBetweenShows) show_output(c);
  // A redirected input is read only as its keys are used, so a break can
  // still discard what it has not read.
  bool want_keys = c.input_is_console || c.key_queue.empty();
  std::vector<InputEvent>& events = c.key_queue.arrivals();
  std::size_t before = events.size();
  c.devices.keys.read(events, 0, want_keys);
  if (events.size() == before && timeout_ms != 0 && !c.input_ended) {
    // Nothing has come: what was printed is shown before the wait.
    show_output(c);
    c.devices.keys.read(events, timeout_ms, want_keys);
  }
  c.key_queue.keep_arrived([&](const InputEvent& e) -> std::optional<Key> {
    if (e.kind == InputEvent::Kind::end_of_input) {
      c.input_ended = true;
      return std::nullopt;
    }
    return capture(c.requests, e);
  });
}

KeyText poll_key(Console& c) {
  KeyboardLooks& looks = c.looks;
  bool idle = looks.work_at_empty_look == c.work_done && c.key_queue.empty() && !c.input_ended;
  pump_input(c, idle ? kNoDeadline : 0);
  if (c.key_queue.empty()) {
    if (c.input_ended) end_program();
    looks.work_at_empty_look = c.work_done;
    return {};
  }
  KeyText text = key_text(take_key(c));
  // A discarded key leaves the program with nothing, as no key does.
  looks.work_at_empty_look = text.empty() ? c.work_done : KeyboardLooks::kNone;
  return text;
}

KeyText wait_for_key_text(Console& c) {
  for (;;) {
    while (!c.key_queue.empty()) {
      KeyText text = key_text(take_key(c));
      if (!text.empty()) return text;
    }
    if (take_control_requests(c)) break_program();
    if (c.input_ended) throw EndOfInput{};
    pump_input(c, kNoDeadline);
  }
}

bool take_control_requests(Console& c) {
  if (!requests_pending(c.requests)) return false;
  ++c.work_done;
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
