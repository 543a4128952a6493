// SPDX-License-Identifier: MIT
// The printer echo: while printer_echo is on, what the console prints goes to
// the printer as well, lines ended by 13, 10. A prompted input's line is not
// copied while it is edited; it is copied once, as it stands when Enter ends
// it. A printer failure raises its run-time error, which ends the run.
#pragma once

#include <string_view>

#include "console/console.h"

namespace talvoran {

// Whether what is printed now goes to the printer.
inline bool echo_on(const Console& c) {
  return c.requests.printer_echo && !c.echo_held;
}

// Writes printed bytes to the printer.
void copy_to_printer(Console& c, std::string_view bytes);

// A prompted input's line from the cell where it starts until Enter: the
// echo holds back whatever the editing prints. copy() puts the finished line
// on the printer as the screen shows it, a new line wherever its text passes
// column 80, and lets the echo go on.
class EchoedLine {
 public:
  explicit EchoedLine(Console& c);
  ~EchoedLine();
  EchoedLine(const EchoedLine&) = delete;
  EchoedLine& operator=(const EchoedLine&) = delete;
  void copy(std::string_view line);

 private:
  Console& c_;
  int start_column_;
};

}  // namespace talvoran
