// SPDX-License-Identifier: MIT
#include "console/program_end.h"

#include <cstdio>

#include "console/keyboard.h"
#include "console/output.h"

namespace talvoran {
namespace {

// Runs the program under run_to_end, which catches the exceptions that end it, chooses the closing
// text and decides whether a key wait follows. Control then passes to end_sequence, also when the
// program simply returns. That settles the input, the function-key line and the output before the
// display is finished.
constexpr std::string_view kBreakText = "*Break*";
constexpr std::string_view kKeyWaitText = "Hit any key to return to system";
constexpr std::string_view kModuleField = "BREMKO  ";
constexpr std::string_view kNewLine = "\r\n";

// The key that ends the wait is left in the queue, as nothing after this takes it.
void final_key_wait(Console& c) {
  write_end_text(c, kNewLine);
  write_end_text(c, kKeyWaitText);
  discard_keys_for(c, kKeyWaitSettle);
  // Any key ends the wait, a key without a code of its own included; the
  // break and pause keys only set requests that nothing takes any more.
  while (c.key_queue.empty() && !c.input_ended) pump_input(c, kNoDeadline);
  write_end_text(c, kNewLine);
}

void end_sequence(Console& c, bool key_wait) {
  // With either side redirected the wait is skipped, so a run in a pipeline ends without a key.
  if (key_wait && c.input_is_console && c.output_is_console) final_key_wait(c);
  c.devices.keys.give_back_unused(c.keys_taken.value());
  // The test makes the toggle work one way: it can only switch the line off, which blanks row 25
  // before the display finishes.
  if (c.screen.function_key_line_on) toggle_function_key_line(c.screen);
  if (!c.output_is_console) c.devices.output.flush();
  c.devices.display.finish(c.screen);
}

}  // namespace

std::string error_report(const RunError& error, ErrorLocation step) {
  // A location carried by the error wins over the step that was running.
  ErrorLocation where = error.location.value_or(step);
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", where.routine, where.step);
  std::string report(kNewLine);
  report += error_message(error.number);
  report += " in ";
  report += "line ";
  report += "No line number in ";
  report += "module ";
  report += kModuleField;
  report += " at address ";
  report += address;
  report += kNewLine;
  return report;
}

int run_to_end(Console& c, const std::function<void()>& program) {
  bool key_wait = false;
  try {
    program();
  } catch (const ProgramEnd& end) {
    if (end.reason == ProgramEnd::Reason::break_key) {
      discard_typed_ahead(c);
      write_end_text(c, kBreakText);
      key_wait = true;
    }
  } catch (const RunError& error) {
    discard_typed_ahead(c);
    write_end_text(c, error_report(error, c.step));
    key_wait = true;
  } catch (const EndOfInput&) {
    // An input that has ended is reported as run-time error 62, located at the current step.
    write_end_text(c, error_report(RunError{error::kInputPastEndOfFile, {}}, c.step));
    key_wait = true;
  }
  end_sequence(c, key_wait);
  return 0;
}

}  // namespace talvoran
