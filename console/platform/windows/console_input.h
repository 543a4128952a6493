// SPDX-License-Identifier: MIT
// Keys from the Windows console's keyboard: the input records of a console
// input in the run's mode (no line editing, no echo, Ctrl+C as a key) are
// read as they arrive, their key events turned into keys, and a change of
// the window's buffer size, or of the window alone, noted for a repaint. A
// wait sleeps on the input, the control handler's wake event and the
// window watch's event, and on nothing else.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "console/key_source.h"
#include "console/platform/windows/control_events.h"
#include "console/platform/windows/key_records.h"
#include "console/platform/windows/win32.h"
#include "console/platform/windows/window_watch.h"

namespace talvoran {

class ConsoleInput : public KeySource {
 public:
  // `output`: the console output whose window is watched; nullptr: none.
  ConsoleInput(HANDLE input, ControlEvents& events, HANDLE output = nullptr);
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;
  // Whether the window or its buffer has changed its size since the last
  // call.
  bool take_resize();

 private:
  bool take_records(std::vector<InputEvent>& events);

  HANDLE input_;
  ControlEvents& control_;
  ConsoleKeyReader keys_;
  std::unique_ptr<WindowWatch> window_;
  bool resized_ = false;
  bool gone_ = false;  // the console input failed: no more keys will come
};

}  // namespace talvoran
