// SPDX-License-Identifier: MIT
// Standard input, output and error closed by the parent (or, on Windows,
// left holding a handle that has gone): each is opened on the system's null
// device (/dev/null, NUL) before anything else can take its number, so that
// no pipe or file of the run's own is ever read or written as a standard
// stream. They are opened read-only: a closed input reads as an ended
// input, and a write to a closed output fails as it would on the closed
// descriptor. On Windows the three are set to binary mode as well.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvoran {

void open_closed_standard_streams();

// Writes a whole text to standard output outside a run (--help, --version);
// an output that refuses it ends the process as it ends a run
// (end_on_output_failure).
void write_standard_output(std::string_view text);

// Writes a text to standard error; a standard error that refuses it is left
// alone, as nothing remains to tell of it.
void write_standard_error(std::string_view text);

// One read of standard input, outside a run: waits until bytes come (also on
// an input the parent left non-blocking) and answers how many, 0 at its end,
// or -1 when it cannot be read, with the system's text of why in `why`.
std::ptrdiff_t read_standard_input(char* buffer, std::size_t size, std::string& why);

}  // namespace talvoran
