// SPDX-License-Identifier: MIT
#include "locator/grid_alphabet.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoran {
namespace {

TEST(GridAlphabet, ACharacterOutsideItsRangeTakesTheLowestOfItsCoordinateWithEveryFinerOne) {
  const char* squares[][2] = {
      {"BJ/0XA", "BJ00AA"},  // longitude square below 0: it and the subsquare
      {"SJ00AA", "AJ00AA"},  // longitude field past R wraps to A
      {"JP0/AX", "JP00AA"},  // latitude square below 0
      {"JK06A@", "JK06AA"},  // latitude subsquare below A
      {"J@0XAP", "JA00AA"},  // latitude field below A: every latitude character
      {"RS99XX", "RS99XX"},  // the highest square is left as it is
      {"AA00AA", "AA00AA"}, {"EM12OS", "EM12OS"},
  };
  for (auto& [computed, kept] : squares) {
    std::string grid = computed;
    keep_in_alphabet(grid);
    EXPECT_EQ(grid, kept) << computed;
  }
}

}  // namespace
}  // namespace talvoran
