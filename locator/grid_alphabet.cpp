// SPDX-License-Identifier: MIT
#include "locator/grid_alphabet.h"

namespace talvoran {

const std::array<CharRange, 6> kGridRanges = {{
    {"A", "R"},
    {"A", "S"},
    {"0", "9"},
    {"0", "9"},
    {"A", "X"},
    {"A", "X"},
}};

void keep_in_alphabet(std::string& grid) {
  // Positions 0, 2, 4 hold the longitude, 1, 3, 5 the latitude.
  for (std::size_t first : {0u, 1u}) {
    bool below = false;
    for (std::size_t i = first; i < grid.size(); i += 2) {
      const std::string& lowest = kGridRanges[i].lowest;
      below = below || std::string(1, grid[i]) < lowest;
      if (below) grid[i] = lowest[0];
    }
  }
  if (std::string(1, grid[0]) > kGridRanges[0].highest) grid[0] = kGridRanges[0].lowest[0];
}

}  // namespace talvoran
