// SPDX-License-Identifier: MIT
#include "locator/position_to_grid.h"

#include "console/line_check.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/run_end.h"
#include "locator/grid_alphabet.h"
#include "locator/screen_frame.h"

namespace talvoran {
namespace {

constexpr std::uint16_t kRoutine = 0x0020;
constexpr ErrorLocation step(std::uint16_t n) {
  return {kRoutine, n};
}

constexpr std::string_view kTitle = "LAT/LON";
constexpr std::string_view kInstruction =
    "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers.";
constexpr std::string_view kLatitudePrompt = "LAT  (DD.MM)";
constexpr std::string_view kLongitudePrompt = "LON (DDD.MM)";
constexpr std::string_view kResultLabel = "Grid square = ";

std::string character(Number code) {
  return std::string(1, static_cast<char>(round_to_int(code)));
}

}  // namespace

void position_to_grid(Console& c, ProgramState& st) {
  line_check(c, step(1));
  reset_state(st);
  st.E = kOneMillionth;

  line_check(c, step(2));
  draw_title(c, kTitle);

  line_check(c, step(3));
  print_text(c, kInstruction);
  end_line(c);
  end_line(c);

  line_check(c, step(4));
  st.LAT = Number::from_single(input_number(c, kLatitudePrompt));
  line_check(c, step(5));
  if (st.LAT < -90 || st.LAT > 90) return reset_state(st);

  line_check(c, step(6));
  st.LON = Number::from_single(input_number(c, kLongitudePrompt));
  line_check(c, step(7));
  if (st.LON < -180 || st.LON > 180) return reset_state(st);

  // Signs and magnitudes, then decimal degrees (north and west positive).
  line_check(c, step(8));
  st.LOND = ddmm_to_degrees(st.LON, st.SL);
  st.LATD = ddmm_to_degrees(st.LAT, st.SA);

  line_check(c, step(10));
  if (st.LOND < 0) st.LOND = st.LOND + 360;
  line_check(c, step(11));
  st.X = 180 - st.LOND;
  if (st.X < 0) st.X = st.X + 360;

  // The margin E moves a quantity just short of a whole number up to it.
  line_check(c, step(12));
  st.FA = floor_int(st.X / 20 + st.E);
  st.FS = floor_int((st.X - 20 * st.FA) / 2 + st.E) + 48;
  st.FA = st.FA + 65;
  st.X = floor_int((st.X / 2 - floor_int(st.X / 2)) * 24 + st.E) + 65;

  line_check(c, step(13));
  st.LA = floor_int((st.LATD + 90) / 10 + st.E);
  st.LS = floor_int((st.LATD + 90) + (st.E - 10 * st.LA));
  st.LSUB = floor_int(((90 - 10 * st.LA) - st.LS + st.LATD) * 24 + st.E);
  st.LA = st.LA + 65;
  st.LS = st.LS + 48;
  st.LSUB = st.LSUB + 65;

  line_check(c, step(14));
  st.GRID = character(st.FA) + character(st.LA) + character(st.FS) + character(st.LS) +
            character(st.X) + character(st.LSUB);
  keep_in_alphabet(st.GRID);

  line_check(c, step(15));
  end_line(c);
  print_text(c, kResultLabel);
  print_text(c, st.GRID);
  end_line(c);

  line_check(c, step(16));
  press_a_key(c, st);
}

}  // namespace talvoran
