// SPDX-License-Identifier: MIT
// The number rule of a prompted input on any typed line: it accepts one
// number and nothing but blanks, rejects the line, or raises Overflow or
// Type mismatch, and nothing else. An accepted value is a finite single,
// and parse_number reads the text it took the same way without what
// followed it. The quick reading and the general one give the same single,
// end and error, and parse_number raises the error the reading meets.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arithmetic/number_reading.h"
#include "console/input_rules.h"
#include "console/line_editor.h"
#include "console/number_text.h"
#include "console/run_error.h"
#include "tests/support/number_text_steps.h"
#include "tests/support/parse_outcome.h"

using namespace talvoran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A typed line: at most 255 bytes, never the byte 0.
  std::string line(reinterpret_cast<const char*>(data), std::min(size, kMaxLineLength));
  for (char& c : line)
    if (c == '\0') c = ' ';
  try {
    std::optional<float> value = check_number_line(line);
    if (value && !std::isfinite(*value)) std::abort();
  } catch (const RunError& e) {
    if (e.number != error::kOverflow && e.number != error::kTypeMismatch) std::abort();
  }
  std::size_t start = line.find_first_not_of(" \t\n\r");
  if (start == std::string::npos) return 0;
  const NumberReading read = read_number(line, start);
  if (testing::parse_outcome(read) !=
      testing::parse_outcome(testing::read_number_by_steps(line, start)))
    std::abort();
  // The console's reading is the reading with its failure raised.
  try {
    ParsedNumber whole = parse_number(line, start);
    if (read.error != ReadingError::none || whole.end != read.end ||
        std::bit_cast<std::uint32_t>(whole.value) != std::bit_cast<std::uint32_t>(read.value))
      std::abort();
  } catch (const RunError& e) {
    int raised = read.error == ReadingError::overflow ? error::kOverflow : error::kTypeMismatch;
    if (read.error == ReadingError::none || e.number != raised) std::abort();
  }
  try {
    ParsedNumber whole = parse_number(line, start);
    if (whole.end < start || whole.end > line.size() || !std::isfinite(whole.value)) std::abort();
    ParsedNumber taken = parse_number(std::string_view(line).substr(0, whole.end), start);
    bool same =
        taken.end == whole.end &&
        (taken.value == whole.value || (std::isnan(taken.value) && std::isnan(whole.value))) &&
        std::signbit(taken.value) == std::signbit(whole.value);
    if (!same) std::abort();
  } catch (const RunError&) {
  }
  return 0;
}
