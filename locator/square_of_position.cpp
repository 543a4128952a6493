// SPDX-License-Identifier: MIT
#include "locator/square_of_position.h"

#include "locator/grid_alphabet.h"

namespace talvoran {

void square_of_position(ProgramState& st, StepCheck check) {
  // Signs and magnitudes, then decimal degrees (north and west positive).
  check(8);
  st.LOND = ddmm_to_degrees(st.LON, st.SL);
  st.LATD = ddmm_to_degrees(st.LAT, st.SA);
  square_of_degrees(st, check);
}

void square_of_degrees(ProgramState& st, StepCheck check) {
  // The margin that moves a quantity just short of a whole number up to it.
  st.E = kOneMillionth;

  check(10);
  if (st.LOND < 0) st.LOND = st.LOND + 360;
  check(11);
  st.X = 180 - st.LOND;
  if (st.X < 0) st.X = st.X + 360;

  check(12);
  st.FA = floor_int(st.X / 20 + st.E);
  st.FS = floor_int((st.X - 20 * st.FA) / 2 + st.E) + 48;
  st.FA = st.FA + 65;
  st.X = floor_int((st.X / 2 - floor_int(st.X / 2)) * 24 + st.E) + 65;

  check(13);
  st.LA = floor_int((st.LATD + 90) / 10 + st.E);
  st.LS = floor_int((st.LATD + 90) + (st.E - 10 * st.LA));
  st.LSUB = floor_int(((90 - 10 * st.LA) - st.LS + st.LATD) * 24 + st.E);
  st.LA = st.LA + 65;
  st.LS = st.LS + 48;
  st.LSUB = st.LSUB + 65;

  check(14);
  st.GRID.clear();
  for (Number code : {st.FA, st.LA, st.FS, st.LS, st.X, st.LSUB})
    st.GRID.push_back(static_cast<char>(round_to_int(code)));
  keep_in_alphabet(st.GRID);
}

std::string square_of_position(Number lat, Number lon) {
  ProgramState st;
  st.LAT = lat;
  st.LON = lon;
  square_of_position(st);
  return std::move(st.GRID);
}

std::string square_of_degrees(Number latd, Number lond) {
  ProgramState st;
  st.LATD = latd;
  st.LOND = lond;
  square_of_degrees(st);
  return std::move(st.GRID);
}

}  // namespace talvoran
