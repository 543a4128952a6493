// SPDX-License-Identifier: MIT
// What a reading of number text gives, whole: the single's bits and the end,
// or the error it met. Held side by side for two readers of the same text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "arithmetic/number_reading.h"

namespace talvoran::testing {

struct ParseOutcome {
  std::uint32_t bits = 0;
  std::size_t end = 0;
  int error = 0;  // a ReadingError's number, 0 for none
  friend bool operator==(const ParseOutcome&, const ParseOutcome&) = default;
};

inline ParseOutcome parse_outcome(const NumberReading& read) {
  if (read.error != ReadingError::none) return {0, 0, static_cast<int>(read.error)};
  return {std::bit_cast<std::uint32_t>(read.value), read.end, 0};
}

}  // namespace talvoran::testing
