// SPDX-License-Identifier: MIT
// What a reading of number text gives, whole: the single's bits and the end,
// or the error it raised. Held side by side for two readers of the same text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/number_text.h"
#include "console/run_error.h"

namespace talvoran::testing {

struct ParseOutcome {
  std::uint32_t bits = 0;
  std::size_t end = 0;
  int error = 0;
  friend bool operator==(const ParseOutcome&, const ParseOutcome&) = default;
};

template <typename Parse>
ParseOutcome parse_outcome(Parse parse, std::string_view text, std::size_t start = 0) {
  try {
    ParsedNumber got = parse(text, start);
    return {std::bit_cast<std::uint32_t>(got.value), got.end, 0};
  } catch (const RunError& e) {
    return {0, 0, e.number};
  }
}

}  // namespace talvoran::testing
