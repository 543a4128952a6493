// SPDX-License-Identifier: MIT
#include "locator/grid_to_position.h"

#include "console/line_check.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/run_end.h"
#include "locator/centre_of_square.h"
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

}  // namespace

void grid_to_position(Console& c, ProgramState& st) {
  auto check = [&c](std::uint16_t n) { line_check(c, step(n)); };
  check(1);
  reset_state(st);

  check(2);
  draw_title(c, kTitle);

  check(3);
  print_text(c, kInstruction);
  end_line(c);
  check(4);
  print_text(c, kShortOnes);
  end_line(c);
  end_line(c);

  check(5);
  st.GRID = input_text(c, kPrompt);
  if (!complete_square(st, check)) return reset_state(st);

  // On the console the completed square overwrites the typed line; a
  // redirected output already stands on the line after it.
  check(10);
  if (c.output_is_console) locate(c.screen, cursor_row(c.screen) - 1, 1);
  print_text(c, kSquareLabel);
  print_text(c, st.GRID);
  print_text(c, kWipe);
  end_line(c);

  if (misplaced_character(st, check) != 0) return reset_state(st);
  centre_of_square(st, check);

  check(19);
  end_line(c);
  print_text(c, kLatitudeLabel);
  print_number(c, st.LAT.single());
  end_line(c);
  print_text(c, kLongitudeLabel);
  print_number(c, st.LON.single());
  end_line(c);

  check(20);
  end_line(c);
  print_text(c, kSignNote);
  end_line(c);

  check(21);
  press_a_key(c, st);
}

}  // namespace talvoran
