// SPDX-License-Identifier: MIT
// Run-time errors: a numbered failure that unwinds to the one place that
// reports it (or to a prompted input that is converting its line).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvoran {

// The step of the program's code at which an error was met, shown in the
// error report as two groups of four hex digits ("0020:0004").
struct ErrorLocation {
  std::uint16_t routine = 0;
  std::uint16_t step = 0;
  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kInputPastEndOfFile = 62;
}  // namespace error

// The error as an exception. Code below the program's steps does not know
// which step called it, so the location may be left for the report to fill
// in from the step that was running.
struct RunError {
  int number;
  std::optional<ErrorLocation> location;
};

// The fixed message text of an error number.
std::string_view error_message(int number);

// Raises run-time error `number`; never returns.
[[noreturn]] void raise_error(int number);
[[noreturn]] void raise_error(int number, ErrorLocation where);

}  // namespace talvoran
