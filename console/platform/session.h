// SPDX-License-Identifier: MIT
// The run's hold on the process's terminal and standard streams. Decides
// once whether standard input and output are the console, puts the terminal
// into the run's mode through steps that each leave their undo, and builds
// the devices the console runs on. restore() (and the destructor) undoes the
// steps last-in first-out; the signal handlers cover the ways out that skip
// it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "console/console.h"
#include "console/platform/line_printer.h"
#include "console/platform/process_signals.h"
#include "console/platform/stdout_sink.h"

namespace talvoran {

class StreamInput;
class TerminalDisplay;

class PlatformSession {
 public:
  explicit PlatformSession(int input_fd = 0, int output_fd = 1);
  ~PlatformSession();
  PlatformSession(const PlatformSession&) = delete;
  PlatformSession& operator=(const PlatformSession&) = delete;

  bool input_is_console() const { return input_console_; }
  bool output_is_console() const { return output_console_; }
  Devices devices() { return {*display_, *keys_, output_, printer_}; }
  void restore();
  // The console's count of keys used, which the signal handlers read to give
  // back what a redirected file input has not used on the ways out that
  // skip the program's own end.
  void follow_keys_used(const KeyCount& keys_used);

 private:
  int input_fd_, output_fd_;
  bool input_console_, output_console_;
  std::vector<std::function<void()>> undo_;
  ProcessSignals signals_;
  StdoutSink output_;
  LinePrinter printer_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<KeySource> keys_;
  StreamInput* stream_ = nullptr;  // keys_, when the input is redirected
  std::string hand_back_;          // the display's hand back, for the signal handlers
};

}  // namespace talvoran
