// SPDX-License-Identifier: MIT
// The end of a run: whatever ends it (Q, the break, a run-time error, an
// input that has ended) unwinds to run_to_end, which prints what the end
// calls for and runs the end sequence that hands the console back.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/run_end.h"

namespace talvoran {

// Keys still arriving as the final key wait is shown (the rest of a held
// key's repeats, a key pressed with the break) are not taken as its answer:
// for this long the keys that come are read and thrown away.
inline constexpr std::chrono::milliseconds kKeyWaitSettle{150};

// The text of the error report, its new lines included.
std::string error_report(const RunError& error, ErrorLocation step);

// Runs the program until it ends, then the end sequence; the exit status.
int run_to_end(Console& c, const std::function<void()>& program);

}  // namespace talvoran
