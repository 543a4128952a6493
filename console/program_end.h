// SPDX-License-Identifier: MIT
// The end of a run (Q, the break, a run-time error) and line_check, the check
// of control requests before each step of the program.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace talvoran {

// Unwinds the program to run_to_end, which finishes the run.
struct ProgramEnd {
  bool key_wait;  // after a break or an error report
};

[[noreturn]] void end_program(Console& c);
[[noreturn]] void break_program(Console& c);

// Records the step now running (for error reports) and acts on pending
// control requests; a break ends the run here.
void line_check(Console& c, ErrorLocation step);

// The text of the error report, its new lines included.
std::string error_report(const RunError& error, ErrorLocation step);

// Runs the program until it ends, then the end sequence; the exit status.
int run_to_end(Console& c, const std::function<void()>& program);

}  // namespace talvoran
