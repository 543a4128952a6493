// SPDX-License-Identifier: MIT
// The run's hold on the process's terminal and standard streams. Decides
// once whether standard input and output are the console, puts the terminal
// into the run's mode through steps that each leave their undo, and builds
// the devices the console runs on. restore() (and the destructor) undoes the
// steps last-in first-out; the signal handlers (on Windows the console's
// control handler and the crash handlers) cover the ways out that skip
// it. What it holds (terminal settings, handlers, devices) is each system's
// own and stays out of this header; each system defines the constructor,
// the destructor and follow_keys_used.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/platform/undo_steps.h"

namespace talvoran {

class PlatformSession {
 public:
  // The standard input and output by descriptor number (on Windows the C
  // runtime's, whose handles the session uses); a test hands in others.
  explicit PlatformSession(int input_fd = 0, int output_fd = 1);
  ~PlatformSession();
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  bool input_is_console() const { return input_console_; }
  bool output_is_console() const { return output_console_; }
  Devices devices() { return *devices_; }
  void restore() { undo_.undo_all(); }
  // The console's count of keys used, which the handlers read to give
  // back what a redirected file input has not used on the ways out that
  // skip the program's own end.
  void follow_keys_used(const KeyCount& keys_used);

 private:
  struct State;
  // The undo steps outlive what they undo: restore() has run them before
  // the state goes.
  UndoSteps undo_;
  std::unique_ptr<State> state_;
  bool input_console_ = false;
  bool output_console_ = false;
  std::optional<Devices> devices_;  // the state's, once it is built
};

}  // namespace talvoran
