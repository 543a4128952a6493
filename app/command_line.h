// SPDX-License-Identifier: MIT
// The command line. Two options are read, --help and --version; each has a
// text to print on standard output before the run would begin, and the
// process then ends without touching the terminal. Every other argument is
// ignored: the program is given everything else at its keyboard.
#pragma once

#include <optional>
#include <string_view>

namespace talvoran {

inline constexpr std::string_view kVersionText = "talvoran " TALVORAN_VERSION "\n";
inline constexpr std::string_view kHelpText =
    "Usage: talvoran [--help | --version]\n"
    "Converts between geographic positions (latitude and longitude in DD.MM)\n"
    "and Maidenhead grid squares, on an 80 x 25 text screen of its own, or with\n"
    "standard input and output redirected for scripts.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Otherwise the program reads no command line: any other argument is\n"
    "ignored, and everything it is given comes from the keyboard or from\n"
    "standard input.\n"
    "The manual page describes the whole program: man talvoran\n";

// The text the first --help or --version among the arguments asks for; none
// when the run goes on as usual.
std::optional<std::string_view> command_line_text(int argc, const char* const* argv);

}  // namespace talvoran
