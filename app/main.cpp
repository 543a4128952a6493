// SPDX-License-Identifier: MIT
// Talvoran: converts between positions and Maidenhead grid squares.
#include "app/program_loop.h"
#include "console/platform/session.h"
#include "console/platform/standard_streams.h"
#include "console/program_end.h"

int main() {
  using namespace talvoran;
  open_closed_standard_streams();
  PlatformSession session;
  Console console(session.devices(), session.input_is_console(), session.output_is_console());
  session.follow_keys_used(console.keys_taken);
  ProgramState state;
  int status = run_to_end(console, [&] { run_program(console, state); });
  session.restore();
  return status;
}
