// SPDX-License-Identifier: MIT
// The runs that the command line asks for instead of the screens: a text,
// one conversion, or the line filter. None of them touches the terminal or
// reads a key; each reads and writes plain bytes and answers an exit status.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace talvoran {

// Standard input, output and error, or a test's stand-ins.
class ScriptStreams {
 public:
  virtual ~ScriptStreams() = default;
  // Waits for bytes and answers how many, 0 at the input's end, or -1 when
  // it cannot be read (`why` then says why).
  virtual std::ptrdiff_t read_input(char* buffer, std::size_t size, std::string& why) = 0;
  // The whole text; an output that refuses it ends the process.
  virtual void write_output(std::string_view text) = 0;
  virtual void write_errors(std::string_view text) = 0;
};

inline constexpr int kConvertedStatus = 0;
inline constexpr int kNotConvertedStatus = 1;  // a value not a position or square
inline constexpr int kMisuseStatus = 2;

// Runs what `line` asks for (anything but the screens) and answers the
// exit status.
int run_script_mode(const CommandLine& line, ScriptStreams& streams);

// The filter: every line of the input, a position (from_position) or a
// square (from_square), gives one line of output.
int filter_lines(RunMode mode, ScriptStreams& streams, Notation notation = Notation::ddmm);

}  // namespace talvoran
