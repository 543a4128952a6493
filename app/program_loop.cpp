// SPDX-License-Identifier: MIT
#include "app/program_loop.h"

#include "console/keyboard.h"
#include "console/line_check.h"
#include "console/output.h"
#include "console/run_end.h"
#include "console/text.h"
#include "locator/grid_to_position.h"
#include "locator/position_to_grid.h"

namespace talvoran {
namespace {

// Draws the menu, waits for a key and hands control to the conversion chosen, then starts again.
// Both conversions work on the caller's ProgramState, whose KEY receives the polled key. The step
// numbers given to line_check run on from draw_menu into run_program.
constexpr std::uint16_t kRoutine = 0x0010;
constexpr ErrorLocation step(std::uint16_t n) {
  return {kRoutine, n};
}

constexpr std::string_view kTitle = "TALVORAN";
constexpr std::string_view kCredit = "By Tollandor (QZ0XX)";
constexpr std::string_view kQuestion = "Which do you want to convert FROM?";

// Stays in force until normal() swaps the colours back, so each use is paired with one.
void reverse(Console& c) {
  set_color(c.screen, 0, 7);
}
void normal(Console& c) {
  set_color(c.screen, 7, 0);
}

}  // namespace

void draw_menu(Console& c) {
  line_check(c, step(1));
  clear_screen(c.screen);
  line_check(c, step(2));
  reverse(c);
  print_text(c, kTitle);
  normal(c);
  print_spaces(c, 10);
  print_text(c, kCredit);
  end_line(c);
  end_line(c);
  line_check(c, step(3));
  print_text(c, kQuestion);
  end_line(c);
  end_line(c);
  line_check(c, step(4));
  // Lat/Lon   Grid   Quit, each hot key in reverse video.
  static constexpr std::string_view kItems[][2] = {
      {"L", "at/Lon   "}, {"G", "rid   "}, {"Q", "uit"}};
  for (const auto& item : kItems) {
    reverse(c);
    print_text(c, item[0]);
    normal(c);
    print_text(c, item[1]);
  }
  end_line(c);
  end_line(c);
}

void run_program(Console& c, ProgramState& state) {
  for (;;) {
    draw_menu(c);
    for (;;) {
      line_check(c, step(5));
      state.KEY.clear();
      // An empty result keeps the wait going, with a line_check before every poll.
      do {
        line_check(c, step(6));
        state.KEY = poll_key(c);
      } while (state.KEY.empty());
      line_check(c, step(7));
      // Folds a copy: l and L both match, while KEY keeps the case typed.
      std::string key = upper_case(state.KEY);
      if (key == "Q") end_program();
      line_check(c, step(8));
      if (key == "L") {
        position_to_grid(c, state);
        // Leaves the inner loop only, so the menu is redrawn after the conversion returns.
        break;
      }
      line_check(c, step(9));
      if (key == "G") {
        grid_to_position(c, state);
        break;
      }
      // Any other key waits again without a redraw.
      line_check(c, step(10));
    }
  }
}

}  // namespace talvoran
