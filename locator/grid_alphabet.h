// SPDX-License-Identifier: MIT
// The characters a grid square may hold, position by position.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace talvoran {

// The lowest and highest one-character texts allowed at one position.
struct CharRange {
  std::string_view lowest;
  std::string_view highest;
};

// Longitude field, latitude field, longitude square, latitude square,
// longitude subsquare, latitude subsquare.
inline constexpr std::array<CharRange, 6> kGridRanges = {{
    {"A", "R"},
    {"A", "S"},
    {"0", "9"},
    {"0", "9"},
    {"A", "X"},
    {"A", "X"},
}};

// Puts a computed square's characters back into the alphabet: in each
// coordinate, the first character below its range and every finer one take
// their lowest values, and a longitude field past R wraps to A. A square
// already in the alphabet is left as it is.
void keep_in_alphabet(std::string& grid);

}  // namespace talvoran
