// SPDX-License-Identifier: MIT
#include "locator/centre_of_square.h"

#include "console/text.h"
#include "locator/grid_alphabet.h"

namespace talvoran {
namespace {

// The I-th character of GRID, I counted from 1.
char at(const ProgramState& st, Number i) {
  return st.GRID[static_cast<std::size_t>(round_to_int(i) - 1)];
}

}  // namespace

bool complete_square(ProgramState& st, StepCheck check) {
  check(6);
  st.GRID = upper_case(std::move(st.GRID));
  check(7);
  st.N = static_cast<int>(st.GRID.size());

  check(8);
  if (st.N < 2 || st.N > 6) return false;
  if (st.N == 1 || st.N == 3 || st.N == 5) return false;

  // A short square names the middle of its field or square.
  check(9);
  if (st.N == 2) {
    st.GRID += "55LL";
  } else if (st.N == 4) {
    st.GRID += "LL";
  }
  return true;
}

int misplaced_character(ProgramState& st, StepCheck check) {
  for (st.I = 1; st.I <= 6; st.I = st.I + 1) {
    check(11);
    st.CH.assign(1, at(st, st.I));
    const CharRange& range = kGridRanges[static_cast<std::size_t>(round_to_int(st.I) - 1)];
    if (text_less(st.CH, range.lowest) || text_less(range.highest, st.CH))
      return round_to_int(st.I);
  }
  return 0;
}

void centre_of_square(ProgramState& st, StepCheck check) {
  check(12);
  st.FA = code_difference(at(st, 1), 65);
  st.FS = code_difference(at(st, 3), 48);
  st.X = code_difference(at(st, 5), 65);
  check(13);
  st.LOND = 180 - 20 * st.FA - 2 * st.FS - st.X / 12 - kOneTwentyFourth;
  check(14);
  if (st.LOND < 0) st.LOND = st.LOND + 360;

  check(15);
  st.LA = code_difference(at(st, 2), 65);
  st.LS = code_difference(at(st, 4), 48);
  st.LSUB = code_difference(st.GRID.back(), 65);
  check(16);
  st.LATD = 10 * st.LA + -90 + st.LS + st.LSUB / 24 + kOneFortyEighth;
  check(17);
  if (st.LOND > 180) st.LOND = st.LOND - 360;

  check(18);
  st.LAT = degrees_to_ddmm(st.LATD, st.SA);
  st.LON = degrees_to_ddmm(st.LOND, st.SL);
}

SquareCentre centre_of_square(std::string_view typed) {
  ProgramState st;
  st.GRID = typed;
  SquareCentre result;
  if (complete_square(st)) {
    result.misplaced = misplaced_character(st);
    result.ok = result.misplaced == 0;
    if (result.ok) centre_of_square(st);
  }
  result.grid = std::move(st.GRID);
  result.lat = st.LAT;
  result.lon = st.LON;
  // The conversion to DD.MM leaves the magnitudes and the signs apart.
  result.latd = st.SA * st.LATD;
  result.lond = st.SL * st.LOND;
  return result;
}

}  // namespace talvoran
