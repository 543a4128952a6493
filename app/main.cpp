// SPDX-License-Identifier: MIT
// Talvoran: converts between positions and Maidenhead grid squares.
#include "app/command_line.h"
#include "app/program_loop.h"
#include "app/script_modes.h"
#include "console/platform/session.h"
#include "console/platform/standard_streams.h"
#include "console/program_end.h"

namespace {

// The script modes' streams: the standard ones, as bytes.
class StandardStreams : public talvoran::ScriptStreams {
 public:
  std::ptrdiff_t read_input(char* buffer, std::size_t size, std::string& why) override {
    return talvoran::read_standard_input(buffer, size, why);
  }
  void write_output(std::string_view text) override { talvoran::write_standard_output(text); }
  void write_errors(std::string_view text) override { talvoran::write_standard_error(text); }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace talvoran;
  open_closed_standard_streams();
  // Everything the command line asks for is answered before, and without,
  // the session that takes the terminal.
  CommandLine line = read_command_line(argc, argv);
  if (line.mode != RunMode::screens) {
    StandardStreams streams;
    return run_script_mode(line, streams);
  }
  PlatformSession session;
  Console console(session.devices(), session.input_is_console(), session.output_is_console());
  session.follow_keys_used(console.keys_taken);
  ProgramState state;
  int status = run_to_end(console, [&] { run_program(console, state); });
  session.restore();
  return status;
}
