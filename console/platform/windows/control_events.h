// SPDX-License-Identifier: MIT
// What the console's control handler leaves for the readers of input: an
// event that is set when a control event has come (to wake a wait), and the
// break that Ctrl+Break stands for.
#pragma once

#include <csignal>

#include "console/platform/windows/win32.h"

namespace talvoran {

class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  virtual HANDLE wake_event() const = 0;  // an auto-reset event; nullptr: none
  virtual bool take_break() = 0;          // a break has come since the last call
  // The flag a break sets, for a reader that looks at it without a call.
  virtual const volatile std::sig_atomic_t* break_flag() const = 0;
};

}  // namespace talvoran
