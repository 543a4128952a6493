// SPDX-License-Identifier: MIT
// A standard output that refuses what is written to it ends the run at once,
// after the terminal is handed back: a reader that has gone away ends it
// silently (on POSIX as SIGPIPE does; on Windows, which has no such signal,
// with status 1); any other failure (a full disk, a closed descriptor, a
// terminal that has gone) with a one-line message on standard error and
// exit status 1. Nothing is lost unnoticed, and the run does not go on
// consuming its input for an output nobody gets. `error` is the system's
// own number: errno on POSIX, GetLastError() on Windows.
#pragma once

#include <string_view>

namespace talvoran {

inline constexpr std::string_view kOutputFailureText = "talvoran: cannot write standard output: ";
inline constexpr int kOutputFailureStatus = 1;

[[noreturn]] void end_on_output_failure(int error);

}  // namespace talvoran
