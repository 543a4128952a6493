// SPDX-License-Identifier: MIT
// The number text as the console uses it: the display text of a single
// (format_number, write_number_text: arithmetic/number_format.h), and the
// reading of a typed number (arithmetic/number_reading.h), whose failures
// are the console's run-time errors.
#pragma once

#include <cstddef>
#include <string_view>

#include "arithmetic/number_format.h"
#include "arithmetic/number_reading.h"

namespace talvoran {

struct ParsedNumber {
  float value;
  std::size_t end;  // just after the text taken
};

// Reads one number from line[start...]: a decimal number (blanks ignored
// inside it) or an &H / &O / & radix number, with an optional type suffix.
// Raises Overflow (6) or Type mismatch (13) where read_number fails so.
ParsedNumber parse_number(std::string_view line, std::size_t start);

}  // namespace talvoran
