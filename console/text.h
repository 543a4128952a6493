// SPDX-License-Identifier: MIT
// Texts are byte strings; upper-casing changes only the letters a-z.
#pragma once

#include <string>

namespace talvoran {

inline std::string upper_case(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

}  // namespace talvoran
