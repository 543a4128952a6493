// SPDX-License-Identifier: MIT
// The end of a run: whatever ends it (Q, the break, a run-time error, an
// input that has ended) unwinds to run_to_end, which prints what the end
// calls for and runs the end sequence that hands the console back.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/run_end.h"

namespace talvoran {

// The text of the error report, its new lines included.
std::string error_report(const RunError& error, ErrorLocation step);

// Runs the program until it ends, then the end sequence; the exit status.
int run_to_end(Console& c, const std::function<void()>& program);

}  // namespace talvoran
