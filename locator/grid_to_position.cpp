// SPDX-License-Identifier: MIT
#include "locator/grid_to_position.h"

#include "console/line_check.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/run_end.h"
#include "console/text.h"
#include "locator/grid_alphabet.h"
#include "locator/screen_frame.h"

namespace talvoran {
namespace {

constexpr std::uint16_t kRoutine = 0x0030;
constexpr ErrorLocation step(std::uint16_t n) {
  return {kRoutine, n};
}

constexpr std::string_view kTitle = "GRID SQUARE";
constexpr std::string_view kInstruction = "Enter 2-, 4-, or 6-character grid square.";
constexpr std::string_view kShortOnes = "Short ones will be optimized to center of square.";
constexpr std::string_view kPrompt = "Grid square";
constexpr std::string_view kSquareLabel = "Grid square = ";
constexpr std::string_view kWipe = "      ";
constexpr std::string_view kLatitudeLabel = "LAT   (DD.MM) =";
constexpr std::string_view kLongitudeLabel = "LON  (DDD.MM) =";
constexpr std::string_view kSignNote =
    "(SOUTH latitude and EAST longitude shown as negative numbers.)";

// The I-th character of GRID, I counted from 1.
char at(const ProgramState& st, Number i) {
  return st.GRID[static_cast<std::size_t>(round_to_int(i) - 1)];
}

}  // namespace

void grid_to_position(Console& c, ProgramState& st) {
  line_check(c, step(1));
  reset_state(st);

  line_check(c, step(2));
  draw_title(c, kTitle);

  line_check(c, step(3));
  print_text(c, kInstruction);
  end_line(c);
  line_check(c, step(4));
  print_text(c, kShortOnes);
  end_line(c);
  end_line(c);

  line_check(c, step(5));
  st.GRID = input_text(c, kPrompt);
  line_check(c, step(6));
  st.GRID = upper_case(st.GRID);
  line_check(c, step(7));
  st.N = static_cast<int>(st.GRID.size());

  line_check(c, step(8));
  if (st.N < 2 || st.N > 6) return reset_state(st);
  if (st.N == 1 || st.N == 3 || st.N == 5) return reset_state(st);

  // A short square names the middle of its field or square.
  line_check(c, step(9));
  if (st.N == 2) {
    st.GRID = st.GRID + "55LL";
  } else if (st.N == 4) {
    st.GRID = st.GRID + "LL";
  }

  // On the console the completed square overwrites the typed line; a
  // redirected output already stands on the line after it.
  line_check(c, step(10));
  if (c.output_is_console) locate(c.screen, cursor_row(c.screen) - 1, 1);
  print_text(c, kSquareLabel);
  print_text(c, st.GRID);
  print_text(c, kWipe);
  end_line(c);

  for (st.I = 1; st.I <= 6; st.I = st.I + 1) {
    line_check(c, step(11));
    st.CH = std::string(1, at(st, st.I));
    const CharRange& range = kGridRanges[static_cast<std::size_t>(round_to_int(st.I) - 1)];
    if (st.CH < range.lowest || st.CH > range.highest) return reset_state(st);
  }

  line_check(c, step(12));
  st.FA = code_difference(at(st, 1), 65);
  st.FS = code_difference(at(st, 3), 48);
  st.X = code_difference(at(st, 5), 65);
  line_check(c, step(13));
  st.LOND = 180 - 20 * st.FA - 2 * st.FS - st.X / 12 - kOneTwentyFourth;
  line_check(c, step(14));
  if (st.LOND < 0) st.LOND = st.LOND + 360;

  line_check(c, step(15));
  st.LA = code_difference(at(st, 2), 65);
  st.LS = code_difference(at(st, 4), 48);
  st.LSUB = code_difference(st.GRID.back(), 65);
  line_check(c, step(16));
  st.LATD = 10 * st.LA + -90 + st.LS + st.LSUB / 24 + kOneFortyEighth;
  line_check(c, step(17));
  if (st.LOND > 180) st.LOND = st.LOND - 360;

  line_check(c, step(18));
  st.LAT = degrees_to_ddmm(st.LATD, st.SA);
  st.LON = degrees_to_ddmm(st.LOND, st.SL);

  line_check(c, step(19));
  end_line(c);
  print_text(c, kLatitudeLabel);
  print_number(c, st.LAT.single());
  end_line(c);
  print_text(c, kLongitudeLabel);
  print_number(c, st.LON.single());
  end_line(c);

  line_check(c, step(20));
  end_line(c);
  print_text(c, kSignNote);
  end_line(c);

  line_check(c, step(21));
  press_a_key(c, st);
}

}  // namespace talvoran
