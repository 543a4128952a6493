// SPDX-License-Identifier: MIT
// Texts are byte strings; upper-casing changes only the letters a-z, and
// texts compare byte by byte as unsigned values, a text that is a prefix of
// a longer one being the smaller.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace talvoran {

inline std::string upper_case(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// Whether a comes before b. Written out rather than through memcmp: the
// texts compared are a character or two long.
constexpr bool text_less(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace talvoran
