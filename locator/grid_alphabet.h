// SPDX-License-Identifier: MIT
// The characters a grid square may hold, position by position.
#pragma once

#include <array>
#include <string>

namespace talvoran {

struct CharRange {
  std::string lowest;
  std::string highest;
};

// Longitude field, latitude field, longitude square, latitude square,
// longitude subsquare, latitude subsquare.
extern const std::array<CharRange, 6> kGridRanges;

// Puts a computed square's characters back into the alphabet: in each
// coordinate, the first character below its range and every finer one take
// their lowest values, and a longitude field past R wraps to A. A square
// already in the alphabet is left as it is.
void keep_in_alphabet(std::string& grid);

}  // namespace talvoran
