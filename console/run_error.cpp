// SPDX-License-Identifier: MIT
#include "console/run_error.h"

namespace talvoran {

// Turns error numbers into their texts and throws the errors themselves. The views returned point
// to string literals, so they stay valid for good; a number without a case gets the default text.
std::string_view error_message(int number) {
  switch (number) {
    case error::kIllegalFunctionCall:
      return "Illegal function call";
    case error::kOverflow:
      return "Overflow";
    case error::kDivisionByZero:
      return "Division by zero";
    case error::kTypeMismatch:
      return "Type mismatch";
    case error::kDeviceTimeout:
      return "Device timeout";
    case error::kDeviceFault:
      return "Device fault";
    case error::kOutOfPaper:
      return "Out of paper";
    case error::kDeviceIoError:
      return "Device I/O error";
    case error::kInputPastEndOfFile:
      return "Input past end of file";
    default:
      return "Undefined error";
  }
}

void raise_error(int number) {
  // The empty location makes error_report fall back on the step it is given.
  throw RunError{number, std::nullopt};
}

void raise_error(int number, ErrorLocation where) {
  throw RunError{number, where};
}

}  // namespace talvoran
