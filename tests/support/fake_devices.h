// SPDX-License-Identifier: MIT
// Devices for driving the console without a terminal: a display that keeps
// the last screen it was shown, a key source fed from a script, a byte sink
// that collects the output, and a printer that collects what it is sent.
#pragma once

#include <deque>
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

// Each read hands out the events of the next batch; an empty batch stands
// for a wait in which nothing arrived, and keys after it arrive only after
// such a wait. When the script is used up the source
// reports end_of_input if `ends` is set, else nothing more.
class ScriptedKeys : public KeySource {
 public:
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override {
    ++reads;
    if (timeout_ms > 0) ++waits;
    if (!want_keys && !batches.empty() && has_key(batches.front())) return;
    // An empty batch is a stretch of time with no key: only a wait sees it.
    if (!batches.empty() && batches.front().empty() && timeout_ms == 0) return;
    if (batches.empty()) {
      // A program that keeps waiting on a used-up script would hang the test.
      if (++reads_after_script > 10000) throw std::runtime_error("key script used up");
      if (ends && !ended) {
        events.push_back({InputEvent::Kind::end_of_input, {}});
        ended = true;
      }
      return;
    }
    for (const InputEvent& e : batches.front()) events.push_back(e);
    batches.pop_front();
  }

  // Queues one batch per key of `bytes`, each a character key.
  void type(std::string_view bytes) {
    for (char ch : bytes) batches.push_back({key(character_key(static_cast<std::uint8_t>(ch)))});
  }
  void press(Key k) { batches.push_back({key(k)}); }
  void send(InputEvent::Kind kind) { batches.push_back({{kind, {}}}); }
  void idle(int n = 1) {
    for (int i = 0; i < n; ++i) batches.push_back({});
  }

  static InputEvent key(Key k) { return {InputEvent::Kind::key, k}; }

  std::deque<std::vector<InputEvent>> batches;
  bool ends = false;
  bool ended = false;
  int reads = 0;
  int waits = 0;
  int reads_after_script = 0;

 private:
  static bool has_key(const std::vector<InputEvent>& batch) {
    for (const InputEvent& e : batch)
      if (e.kind == InputEvent::Kind::key) return true;
    return false;
  }
};

// Every byte is handed on at once, so text is always whole.
class StringSink : public ByteSink {
 public:
  StringSink() { next_ = full_ = buffer_; }
  void flush() override { ++flushes; }
  std::string text;
  int flushes = 0;

 private:
  void hand_on() override {
    text.append(buffer_, next_);
    next_ = buffer_;
  }
  char buffer_[kLargestRoom];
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
