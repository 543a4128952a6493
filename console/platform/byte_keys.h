// SPDX-License-Identifier: MIT
// The bytes of a redirected input become keys one for one: each byte is the
// character key of its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_source.h"
#include "console/keys.h"

namespace talvoran {

// Appends one key event per byte. Sized once, then filled: no check of the
// capacity per key on the bulk path.
inline void append_byte_keys(std::vector<InputEvent>& events, const char* bytes, std::size_t n) {
  std::size_t first = events.size();
  events.resize(first + n);
  InputEvent* to = events.data() + first;
  for (std::size_t i = 0; i < n; ++i)
    to[i] = {InputEvent::Kind::key, character_key(static_cast<std::uint8_t>(bytes[i]))};
}

}  // namespace talvoran
