// SPDX-License-Identifier: MIT
#include "console/line_input.h"

#include <optional>

#include "console/input_rules.h"
#include "console/line_editor.h"
#include "console/output.h"
#include "console/printer_echo.h"

namespace talvoran {
namespace {

constexpr std::string_view kPromptEnd = "? ";
constexpr std::string_view kRedoFromStart = "Redo from start";

// Texts of prompted input go out byte by byte (print_chars), without the fit
// rule.
void show_on_own_row(Console& c, std::string_view text) {
  print_chars(c, text);
  end_line(c);
}

// Prompts until `check` accepts a line. check returns the value, or nothing
// when the line has more than one item; an error of its conversion is shown
// by its message and the prompt comes again.
template <typename Check>
auto prompted_input(Console& c, std::string_view prompt, Check check) {
  for (;;) {
    print_chars(c, prompt);
    print_chars(c, kPromptEnd);
    std::string line;
    {
      EchoedLine echoed(c);
      apply_right_edge_rule(c, LineEditor{});
      line = edit_line(c);
      echoed.copy(line);
    }
    end_line(c);
    try {
      if (auto value = check(line)) return *value;
      end_line(c);
    } catch (const RunError& e) {
      end_line(c);
      show_on_own_row(c, error_message(e.number));
    }
    show_on_own_row(c, kRedoFromStart);
  }
}

}  // namespace

float input_number(Console& c, std::string_view prompt) {
  return prompted_input(c, prompt, check_number_line);
}

std::string input_text(Console& c, std::string_view prompt) {
  return prompted_input(c, prompt, check_text_line);
}

}  // namespace talvoran
