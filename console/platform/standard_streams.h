// SPDX-License-Identifier: MIT
// Standard input, output and error closed by the parent (or, on Windows,
// left holding a handle that has gone): each is opened on the system's null
// device (/dev/null, NUL) before anything else can take its number, so that
// no pipe or file of the run's own is ever read or written as a standard
// stream. They are opened read-only: a closed input reads as an ended
// input, and a write to a closed output fails as it would on the closed
// descriptor. On Windows the three are set to binary mode as well.
#pragma once

#include <string_view>

namespace talvoran {

void open_closed_standard_streams();

// Writes a whole text to standard output outside a run (--help, --version);
// an output that refuses it ends the process as it ends a run
// (end_on_output_failure).
void write_standard_output(std::string_view text);

}  // namespace talvoran
