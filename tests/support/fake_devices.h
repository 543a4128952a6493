// SPDX-License-Identifier: MIT
// Devices for driving the console without a terminal: a display that keeps
// the last screen it was shown, a key source fed from a script, a byte sink
// that collects the output, and a printer that collects what it is sent.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"

namespace talvoran::testing {

class FakeDisplay : public Display {
 public:
  void update(const ScreenState& s) override {
    last = s;
    ++updates;
  }
  void finish(const ScreenState& s) override {
    last = s;
    finished = true;
  }
  ScreenState last;
  int updates = 0;
  bool finished = false;
};

// Each read hands out the events of the next batch. An empty batch stands
// for a wait in which nothing arrived: a wait with a deadline lasts its whole
// time, one with none was woken by a signal; keys after it arrive only after
// such a wait. A batch may also come some time after the one before it
// (after()): a wait that ends before then sees nothing. Time passes only in
// waits. When the script is used up the source reports end_of_input if
// `ends` is set, else nothing more; a wait with no deadline then would never
// end, and throws, and so does a program that looks again and again without
// ever waiting while the script still holds something for a wait.
class ScriptedKeys : public KeySource {
 public:
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override {
    ++reads;
    if (timeout_ms != 0) {
      timeouts.push_back(timeout_ms);
      looks_in_vain = 0;
      if (on_wait) on_wait();
    } else if (++looks_in_vain > 100000) {
      throw std::runtime_error("looks for ever without waiting");
    }
    if (!want_keys && !batches.empty() && has_key(batches.front())) return;
    if (batches.empty()) {
      if (ends && !ended) {
        events.push_back({InputEvent::Kind::end_of_input, {}});
        ended = true;
        return;
      }
      if (timeout_ms < 0) throw std::runtime_error("waits for ever: the key script is used up");
      // A program that keeps looking at a used-up script would hang the test.
      if (++reads_after_script > 10000) throw std::runtime_error("key script used up");
      clock += std::chrono::milliseconds(std::max(timeout_ms, 0));
      return;
    }
    int& delay = delays.front();
    bool empty = batches.front().empty();
    // Only a wait sees a stretch of time, or a batch that comes later.
    if (timeout_ms == 0 && (empty || delay > 0)) return;
    if (timeout_ms > 0 && (delay > timeout_ms || (empty && delay == 0))) {
      clock += std::chrono::milliseconds(timeout_ms);
      if (delay > timeout_ms) {
        delay -= timeout_ms;
        return;
      }
    } else {
      clock += std::chrono::milliseconds(delay);
    }
    looks_in_vain = 0;
    for (const InputEvent& e : batches.front()) events.push_back(e);
    batches.pop_front();
    delays.pop_front();
  }
  std::chrono::milliseconds now() const override { return clock; }

  // Queues one batch per key of `bytes`, each a character key.
  void type(std::string_view bytes) {
    for (char ch : bytes) events({key(character_key(static_cast<std::uint8_t>(ch)))});
  }
  void press(Key k) { events({key(k)}); }
  void send(InputEvent::Kind kind) { events({{kind, {}}}); }
  void idle(int n = 1) {
    for (int i = 0; i < n; ++i) events({});
  }
  void events(std::vector<InputEvent> batch) {
    batches.push_back(std::move(batch));
    delays.push_back(0);
  }
  // The last batch queued arrives `ms` after the one before it.
  void after(int ms) { delays.back() = ms; }

  static InputEvent key(Key k) { return {InputEvent::Kind::key, k}; }

  // The reads that could wait: how many, and the timeout each asked for.
  int waits() const { return static_cast<int>(timeouts.size()); }

  std::deque<std::vector<InputEvent>> batches;
  std::deque<int> delays;  // of each batch, in milliseconds
  bool ends = false;
  bool ended = false;
  int reads = 0;
  std::vector<int> timeouts;
  std::function<void()> on_wait;  // called as each wait begins
  std::chrono::milliseconds clock{0};
  int reads_after_script = 0;
  int looks_in_vain = 0;  // reads in a row that could not wait and got nothing

 private:
  static bool has_key(const std::vector<InputEvent>& batch) {
    for (const InputEvent& e : batch)
      if (e.kind == InputEvent::Kind::key) return true;
    return false;
  }
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  void flush() override { ++flushes; }
  std::string text;
  int flushes = 0;
};

class FakePrinter : public Printer {
 public:
  Status write(std::string_view bytes) override {
    ++writes;
    if (status == Status::ok) text.append(bytes);
    return status;
  }
  std::string text;
  Status status = Status::ok;
  int writes = 0;
};

// A console over fakes, standard input and output both the console unless
// told otherwise.
struct FakeConsole {
  explicit FakeConsole(bool input_console = true, bool output_console = true)
      : console({display, keys, output, printer}, input_console, output_console) {}
  FakeDisplay display;
  ScriptedKeys keys;
  StringSink output;
  FakePrinter printer;
  Console console;
};

// Row r of a screen as text (codes as bytes).
inline std::string row_text(const ScreenState& s, int r) {
  std::string text;
  for (int col = 1; col <= kScreenWidth; ++col)
    text.push_back(static_cast<char>(s.at(r, col).code));
  return text;
}

// Row r with trailing blanks removed.
inline std::string row_trimmed(const ScreenState& s, int r) {
  std::string text = row_text(s, r);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace talvoran::testing
