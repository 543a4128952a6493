// SPDX-License-Identifier: MIT
// Talvoran: converts between positions and Maidenhead grid squares.
#include "app/command_line.h"
#include "app/program_loop.h"
#include "console/platform/session.h"
#include "console/platform/standard_streams.h"
#include "console/program_end.h"

int main(int argc, char** argv) {
  using namespace talvoran;
  open_closed_standard_streams();
  // --help and --version are answered before the session takes the terminal.
  if (auto text = command_line_text(argc, argv)) {
    write_standard_output(*text);
    return 0;
  }
  PlatformSession session;
  Console console(session.devices(), session.input_is_console(), session.output_is_console());
  session.follow_keys_used(console.keys_taken);
  ProgramState state;
  int status = run_to_end(console, [&] { run_program(console, state); });
  session.restore();
  return status;
}
