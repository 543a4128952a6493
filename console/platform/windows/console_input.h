// SPDX-License-Identifier: MIT
// Keys from the Windows console's keyboard: the input records of a console
// input in the run's mode (no line editing, no echo, Ctrl+C as a key) are
// read as they arrive, their key events turned into keys, and a change of
// the window's buffer size noted for a repaint. A wait sleeps on the input
// and the control handler's wake event, and on nothing else.
#pragma once

#include <chrono>
#include <vector>

#include "console/key_source.h"
#include "console/platform/windows/control_events.h"
#include "console/platform/windows/key_records.h"
#include "console/platform/windows/win32.h"

namespace talvoran {

class ConsoleInput : public KeySource {
 public:
  ConsoleInput(HANDLE input, ControlEvents& events) : input_(input), control_(events) {}
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;
  // Whether the window's buffer has changed its size since the last call.
  bool take_resize();

 private:
  bool take_records(std::vector<InputEvent>& events);

  HANDLE input_;
  ControlEvents& control_;
  ConsoleKeyReader keys_;
  bool resized_ = false;
  bool gone_ = false;  // the console input failed: no more keys will come
};

}  // namespace talvoran
