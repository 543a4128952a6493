// SPDX-License-Identifier: MIT
// The command line. Without arguments the program runs its screens; the
// options ask for a text (--help, --version), one conversion (-l LAT LON,
// -g SQUARE), or, with no value after -l or -g, the conversion of every line
// of standard input. Anything else is a misuse.
//
//   talvoran -l -33.52 -151.13     QF56OD (a negative number is a value)
//   talvoran -g em12               32.28 97.02
//   talvoran -g < squares          one line out for each line in
//   talvoran -d -l 32.7767 -96.797 EM12OS (decimal degrees, north and east positive)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/script_answers.h"

namespace talvoran {

// The version (cmake/version.cmake), the copyright as LICENSE has it, and the
// contact (one place, CMakeLists.txt) come from the build.
inline constexpr std::string_view kVersionText =
    "talvoran " TALVORAN_VERSION
    "\n"
    "Copyright (C) " TALVORAN_COPYRIGHT
    "\n"
    "License MIT: <https://spdx.org/licenses/MIT.html>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
// Where the rest is to read: the manual page, or on Windows the text files
// of the zip, beside the program.
#ifdef _WIN32
#define TALVORAN_DOCUMENTS                                                     \
  "MANUAL.txt, beside talvoran.exe, describes the whole program; README.txt\n" \
  "says how to start it and lists its keys, NEWS.txt what each version changed.\n"
#else
#define TALVORAN_DOCUMENTS "The manual page describes the whole program: man talvoran\n"
#endif
inline constexpr std::string_view kHelpText =
    "Usage: talvoran                 the full-screen program\n"
    "   or: talvoran -l LAT LON      print the grid square of a position\n"
    "   or: talvoran -g SQUARE       print the centre of a grid square\n"
    "   or: talvoran -l | -g         convert each line of standard input\n"
    "Converts between geographic positions and Maidenhead grid squares.\n"
    "\n"
    "  -l, --from-position  from a latitude and a longitude in DD.MM, SOUTH and\n"
    "                       EAST negative (32.47 96.48), to the six-character\n"
    "                       grid square (EM12OS)\n"
    "  -g, --from-square    from a grid square of 2, 4 or 6 characters (em12) to\n"
    "                       the latitude and longitude of its subsquare's centre,\n"
    "                       in DD.MM as above (32.28 97.02)\n"
    "  -d, --decimal        with -l or -g: positions in decimal degrees, NORTH and\n"
    "                       EAST positive, as receivers and maps give them\n"
    "                       (-d -l 32.7767 -96.797 gives EM12OS; -d -g em12 gives\n"
    "                       32.479 -97.042)\n"
    "  -h, --help           show this text and exit\n"
    "      --version        show the version and exit\n"
    "  --                   end of the options\n"
    "\n"
    "DD.MM is degrees, a point, then minutes as two decimals: 32.47 is 32 degrees\n"
    "47 minutes, not 32.47 decimal degrees: without -d a position in decimal\n"
    "degrees gives a wrong square. A negative number is a value, not an option.\n"
    "With -l or -g and no value, each line of standard input holds one position\n"
    "(LAT LON, or LAT,LON) or one square, and gives one line of output: the\n"
    "answer, or an empty line, with the reason and the line's number on standard\n"
    "error. A blank line gives a blank line.\n"
    "\n"
    "Exit status: 0 when everything was converted, 1 when a value is not a\n"
    "position or a square or the output failed, 2 for a misuse of the command\n"
    "line.\n"
    "Without arguments the program runs on an 80 x 25 text screen of its own, or\n"
    "with standard input and output redirected, reading keys as bytes.\n" TALVORAN_DOCUMENTS
    "\n"
    "Report bugs to: " TALVORAN_BUG_ADDRESS
    "\n"
    "Talvoran home page: <" TALVORAN_HOMEPAGE ">\n";

enum class RunMode {
  screens,        // no argument: the full-screen program
  help,           // --help
  version,        // --version
  from_position,  // -l: LAT LON, or the lines of standard input
  from_square,    // -g: SQUARE, or the lines of standard input
  misuse,         // something else; `fault` says what
};

struct CommandLine {
  RunMode mode = RunMode::screens;
  std::vector<std::string_view> values;  // what follows -l or -g
  Notation notation = Notation::ddmm;    // -d: decimal degrees
  std::string fault;                     // the misuse, as one line without its end
};

// Reads the arguments from the left; the first --help, --version or fault
// decides. A conversion takes the values its mode wants: two after -l, one
// after -g, or none at all for the lines of standard input.
CommandLine read_command_line(int argc, const char* const* argv);

}  // namespace talvoran
