// SPDX-License-Identifier: MIT
#include "locator/screen_frame.h"

#include "console/output.h"
#include "locator/wait_for_key.h"

namespace talvoran {

// Draws the title at the top of a cleared screen, and ends a screen with a prompt and a key wait.
constexpr std::string_view kContinue = "< Press a key to continue >";

void draw_title(Console& c, std::string_view title) {
  clear_screen(c.screen);
  set_color(c.screen, 0, 7);
  print_text(c, title);
  end_line(c);
  // Restored here so that later text is not reversed.
  set_color(c.screen, 7, 0);
  end_line(c);
}

void press_a_key(Console& c, ProgramState& state) {
  locate(c.screen, 24, 1);
  print_text(c, kContinue);
  wait_for_key(c, state);
}

}  // namespace talvoran
