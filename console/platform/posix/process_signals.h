// SPDX-License-Identifier: MIT
// The process's signals during a run. The handlers only set flags and write
// a byte to a pipe that wakes the input's poll(): SIGINT is the break key,
// SIGWINCH and SIGCONT ask for a repaint. Two ways out skip the program's
// own restore, and for them the handlers hand the terminal back themselves
// with a write() that never waits and tcsetattr() only: a stop (SIGTSTP)
// hands it back, stops, and on continuing enters the run's terminal mode
// again; a fatal or terminating signal hands it back and then takes its
// default action. SIGPIPE is ignored, so that a closed pipe on standard
// output shows as a write failing with EPIPE (output_failure.h). A signal
// that is ignored when the run starts is left ignored.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

#include "console/key_count.h"
#include "console/platform/posix/signal_events.h"

namespace talvoran {

struct TerminalHandBack {
  int termios_fd = -1;     // -1: the terminal's settings were not changed
  termios saved{};         // the settings found at start
  termios run{};           // the settings of the run
  int output_fd = -1;      // -1: nothing was drawn on a terminal
  std::string_view bytes;  // what hands the display back, copied whole by install()
  // A terminal written in lines (TERM=dumb): a terminating signal ends its
  // last line where it is open, so that the shell's prompt has its own.
  int line_fd = -1;
};

class ProcessSignals : public SignalEvents {
 public:
  ProcessSignals();
  ~ProcessSignals() override;
  ProcessSignals(const ProcessSignals&) = delete;
  ProcessSignals& operator=(const ProcessSignals&) = delete;

  // Only one set of handlers is installed at a time, process-wide.
  void install(const TerminalHandBack& terminal);
  void uninstall();
  // What hands the display back, once the terminal's answers tell it better.
  void replace_hand_back(std::string_view bytes);

  // The run's own end hands the terminal back now: from here on no handler
  // touches the terminal or takes a break, and uninstall leaves SIGINT
  // ignored, so that no signal changes the terminal or ends the run after.
  static void handing_back();
  // Whether the last line written to a terminal written in lines is open.
  static void line_open(bool open);

  // The hand back of the handlers, for a way out of the program's own that
  // cannot wait for the display (a standard output that has failed).
  static void hand_back_terminal();

  // A standard input that is a regular file, for the ways out that skip the
  // program's own end: the handlers set its offset to `start` plus the keys
  // used so far, so that the next reader loses nothing. Cleared by uninstall.
  static void follow_input(int fd, off_t start, const KeyCount* keys_used);
  static void give_back_input();

  int wake_fd() const override;
  void drain() override;
  bool take_break() override;
  const volatile std::sig_atomic_t* break_flag() const override;
  bool take_repaint();

 private:
  bool installed_ = false;
};

}  // namespace talvoran
