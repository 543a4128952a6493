// SPDX-License-Identifier: MIT
// The run's hold on the process's terminal and standard streams. Decides
// once whether standard input and output are the console, puts the terminal
// into the run's mode through steps that each leave their undo, and builds
// the devices the console runs on. restore() (and the destructor) undoes the
// steps last-in first-out; the signal handlers (on Windows the console's
// control handler and the crash handlers) cover the ways out that skip
// it. What it holds (terminal settings, handlers, devices) is each system's
// own and stays out of this header.
#pragma once

#include <cstdint>
#include <memory>

#include "console/console.h"

namespace talvoran {

class PlatformSession {
 public:
  // The standard input and output by descriptor number (on Windows the C
  // runtime's, whose handles the session uses); a test hands in others.
  explicit PlatformSession(int input_fd = 0, int output_fd = 1);
  ~PlatformSession();
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  bool input_is_console() const;
  bool output_is_console() const;
  Devices devices();
  void restore();
  // The console's count of keys used, which the handlers read to give
  // back what a redirected file input has not used on the ways out that
  // skip the program's own end.
  void follow_keys_used(const KeyCount& keys_used);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace talvoran
