// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_input.h"

#include <algorithm>
#include <chrono>

namespace talvoran {

namespace {

ConsoleKeyRecord key_record(const KEY_EVENT_RECORD& k) {
  return {k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
          static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState};
}

}  // namespace

ConsoleInput::ConsoleInput(HANDLE input, ControlEvents& events, HANDLE output)
    : input_(input), control_(events) {
  if (output)
    window_ = std::make_unique<WindowWatch>([output] { return console_window_size(output); });
}

std::chrono::milliseconds ConsoleInput::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

bool ConsoleInput::take_resize() {
  bool resized = resized_;
  resized_ = false;
  return resized;
}

// Takes the records waiting, without waiting: a read of a console input
// with none waiting would block. Whether a change of the buffer's size came.
bool ConsoleInput::take_records(std::vector<InputEvent>& events) {
  bool resized = false;
  const std::chrono::milliseconds read_at = now();
  INPUT_RECORD records[128];
  for (;;) {
    DWORD waiting = 0, got = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting) ||
        (waiting > 0 &&
         !::ReadConsoleInputW(input_, records, std::min<DWORD>(waiting, 128), &got))) {
      gone_ = true;
      events.push_back({InputEvent::Kind::end_of_input, {}});
      return resized;
    }
    if (got == 0) return resized;
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == KEY_EVENT) {
        keys_.take(key_record(r.Event.KeyEvent), events, read_at);
      } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized_ = resized = true;
      }
      // Focus, menu and mouse records say nothing to the console.
    }
  }
}

void ConsoleInput::read(std::vector<InputEvent>& events, int timeout_ms, bool /*want_keys*/) {
  using Clock = std::chrono::steady_clock;
  const auto first = events.size();
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (bool waited = false;; waited = true) {
    if (control_.take_break()) keys_.take_control_break(events, now());
    // A resize comes back at once, so that the display is brought up to
    // date before the next wait.
    bool resized = !gone_ && take_records(events);
    if (events.size() > first || resized || timeout_ms == 0) return;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (waited && timeout_ms > 0 && left <= 0) return;
    DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(std::max<decltype(left)>(left, 0));
    HANDLE handles[3];
    DWORD count = 0;
    if (!gone_) handles[count++] = input_;
    if (HANDLE wake = control_.wake_event()) handles[count++] = wake;
    const DWORD window_at = count;
    if (HANDLE window = window_ ? window_->changed() : nullptr) handles[count++] = window;
    DWORD woke = count > 0 ? ::WaitForMultipleObjects(count, handles, FALSE, wait) : WAIT_FAILED;
    if (woke == WAIT_OBJECT_0 + window_at && window_at < count) {
      // The window alone has changed: back at once, as for a record.
      resized_ = true;
      return;
    }
    if (woke != WAIT_FAILED) continue;
    if (count > 0 && !gone_) {
      // The console input has gone: no more keys will come.
      gone_ = true;
      events.push_back({InputEvent::Kind::end_of_input, {}});
      return;
    }
    // Nothing to wait on: the time still passes, so no loop can spin; with
    // no time either, nothing could end the wait.
    if (wait != INFINITE) ::Sleep(wait);
    return;
  }
}

}  // namespace talvoran
