// SPDX-License-Identifier: MIT
// Changes of the console window's size that the console puts no input
// record in for: a console window whose buffer is taller than the window
// keeps its buffer's size when only the window changes, and older console
// hosts send a record for a change of the buffer alone. The console tells
// the accessibility framework of every change of its layout (the WinEvent
// EVENT_CONSOLE_LAYOUT); a thread of the watch's own sleeps in the
// system's message wait until one comes from the console window's process,
// then reads the window's size and sets an event when it is not the size
// last seen. While nothing changes, nothing wakes.
#pragma once

#include <functional>

#include "console/platform/terminal_display.h"
#include "console/platform/windows/win32.h"

namespace talvoran {

// The size of the window of a console output; 80 by 25 when it has none.
TerminalSize console_window_size(HANDLE output);

class WindowWatch {
 public:
  using SizeSource = std::function<TerminalSize()>;
  // Watches the layout events of `process`; 0: the process that owns this
  // process's console window (none when there is no window).
  explicit WindowWatch(SizeSource size, DWORD process = 0);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // An auto-reset event, set when the window's size has changed; nullptr
  // when nothing is watched.
  HANDLE changed() const;

 private:
  struct Watcher;
  Watcher* watcher_ = nullptr;
};

}  // namespace talvoran
