// SPDX-License-Identifier: MIT
#include "locator/program_state.h"

#include <gtest/gtest.h>

#include <array>

namespace talvoran {
namespace {

TEST(ProgramState, StartsAndResetsToZerosAndEmptyTexts) {
  ProgramState state;
  auto numbers = [](ProgramState& s) {
    return std::array<Number*, 15>{&s.E,  &s.LAT, &s.LON, &s.SA, &s.SL,   &s.LATD, &s.LOND, &s.X,
                                   &s.FA, &s.FS,  &s.LA,  &s.LS, &s.LSUB, &s.N,    &s.I};
  };
  for (Number* n : numbers(state)) EXPECT_EQ(n->bits(), 0u);
  EXPECT_TRUE(state.GRID.empty() && state.CH.empty() && state.KEY.empty());

  for (Number* n : numbers(state)) *n = -7;
  state.LAT = Number::from_single(-0.0f);
  state.GRID = "EM12OS";
  state.CH = "E";
  state.KEY = "x";
  reset_state(state);
  for (Number* n : numbers(state)) EXPECT_EQ(n->bits(), 0u);  // +0, not -0
  EXPECT_TRUE(state.GRID.empty() && state.CH.empty() && state.KEY.empty());
}

}  // namespace
}  // namespace talvoran
