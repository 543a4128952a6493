// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include "console/run_error.h"

namespace talvoran {

namespace {

// What the quick reading leaves, with the general reader's failure raised;
// out of line, so that the quick reading keeps its few registers to itself.
[[gnu::noinline]] ParsedNumber parse_number_generally(std::string_view line, std::size_t start) {
  NumberReading read = read_number_generally(line, start);
  if (read.error != ReadingError::none)
    raise_error(read.error == ReadingError::overflow ? error::kOverflow : error::kTypeMismatch);
  return {read.value, read.end};
}

}  // namespace

// read_number's two steps, the quick reading taken into this body: it never
// fails, so the usual number goes back with no test of an outcome, and what
// it leaves goes on by a jump. Through read_number the quick single would be
// tested and moved through an integer register beside the general reader's
// outcome. On a 64-byte boundary, so that the quick reading's speed does not
// depend on where the linker puts it (elsewhere it has been 3 % slower on
// the benchmark's spread texts).
[[gnu::aligned(64)]] ParsedNumber parse_number(std::string_view line, std::size_t start) {
  QuickNumber quickly;
  if (read_number_quickly(line, start, quickly)) return {quickly.value, quickly.end};
  return parse_number_generally(line, start);
}

}  // namespace talvoran
