// SPDX-License-Identifier: MIT
#include "locator/position_to_grid.h"

#include "console/line_check.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/run_end.h"
#include "locator/screen_frame.h"
#include "locator/square_of_position.h"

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

}  // namespace

void position_to_grid(Console& c, ProgramState& st) {
  auto check = [&c](std::uint16_t n) { line_check(c, step(n)); };
  check(1);
  reset_state(st);

  check(2);
  draw_title(c, kTitle);

  check(3);
  print_text(c, kInstruction);
  end_line(c);
  end_line(c);

  check(4);
  st.LAT = Number::from_single(input_number(c, kLatitudePrompt));
  check(5);
  if (!latitude_in_range(st.LAT)) return reset_state(st);

  check(6);
  st.LON = Number::from_single(input_number(c, kLongitudePrompt));
  check(7);
  if (!longitude_in_range(st.LON)) return reset_state(st);

  square_of_position(st, check);

  check(15);
  end_line(c);
  print_text(c, kResultLabel);
  print_text(c, st.GRID);
  end_line(c);

  check(16);
  press_a_key(c, st);
}

}  // namespace talvoran
