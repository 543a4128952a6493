// SPDX-License-Identifier: MIT
// The console's control events during a run. Windows runs the handler on a
// thread of its own; for the break it only sets a flag and the event that
// wakes the input's wait: Ctrl+Break, and Ctrl+C where the console does not
// give it as a key (standard input redirected). Closing the console window,
// logging off and shutting down end the process without the program's own
// restore, and for them the handler hands the console back itself: the
// program's thread is stopped, the display's hand-back bytes written, the
// consoles' modes, the output's code page and the cursor set as they were
// found, the unused input given back, and the process ended. A crash (an exception that no
// code handles, abort) does the same on its own thread before the system
// ends the process. Ctrl+C that the parent made the run ignore stays
// ignored: Windows then calls no handler for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/key_count.h"
#include "console/platform/windows/control_events.h"
#include "console/platform/windows/win32.h"

namespace talvoran {

struct ConsoleHandBack {
  HANDLE input = nullptr;   // the console input whose mode the run sets; nullptr: none
  DWORD input_mode = 0;     // its mode found at start
  HANDLE output = nullptr;  // the console output the run draws on; nullptr: none
  DWORD output_mode = 0;
  UINT output_code_page = 0;  // the output's code page found; 0: left alone
  bool cursor_saved = false;
  CONSOLE_CURSOR_INFO cursor{};  // the cursor found at start
  std::string_view bytes;        // what hands the display back (at most 255 bytes)
};

// The status of a process that the console's closing or the end of the
// session ended, as the system's own handler would have left it.
inline constexpr UINT kEndedByConsoleStatus = 0xC000013A;

class ConsoleSignals : public ControlEvents {
 public:
  ConsoleSignals();
  ~ConsoleSignals() override;
  ConsoleSignals(const ConsoleSignals&) = delete;
  ConsoleSignals& operator=(const ConsoleSignals&) = delete;

  // Only one handler is installed at a time, process-wide; install is
  // called on the program's thread.
  void install(const ConsoleHandBack& console);
  void uninstall();

  // The hand back of the handler, for a way out of the program's own that
  // cannot wait for the display (a standard output that has failed). Runs
  // once: a second call, from any thread, does nothing.
  static void hand_back_console();

  // A standard input that is a disk file, for the ways out that skip the
  // program's own end: its file pointer is set to `start` plus the keys
  // used so far, so that the next reader loses nothing.
  static void follow_input(HANDLE file, std::int64_t start, const KeyCount* keys_used);
  static void give_back_input();

  HANDLE wake_event() const override;
  bool take_break() override;
  const volatile std::sig_atomic_t* break_flag() const override;

 private:
  bool installed_ = false;
};

}  // namespace talvoran
