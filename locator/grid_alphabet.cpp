// SPDX-License-Identifier: MIT
#include "locator/grid_alphabet.h"

#include "console/text.h"

namespace talvoran {

// Repairs a grid in place, one coordinate at a time from coarse to fine; the grid must hold no
// more than six characters, the length of kGridRanges.
void keep_in_alphabet(std::string& grid) {
  // Positions 0, 2, 4 hold the longitude, 1, 3, 5 the latitude.
  for (std::size_t first : {0u, 1u}) {
    bool below = false;
    for (std::size_t i = first; i < grid.size(); i += 2) {
      std::string_view lowest = kGridRanges[i].lowest;
      // Once set, below stays set, so BJ/0XA becomes BJ00AA.
      below = below || text_less(std::string_view(&grid[i], 1), lowest);
      if (below) grid[i] = lowest[0];
    }
  }
  if (text_less(kGridRanges[0].highest, std::string_view(grid.data(), 1)))
    grid[0] = kGridRanges[0].lowest[0];
}

}  // namespace talvoran
