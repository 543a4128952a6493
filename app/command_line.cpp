// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include "app/quoted.h"

namespace talvoran {
namespace {

CommandLine misuse(std::string fault) {
  return {RunMode::misuse, {}, {}, std::move(fault) + "; try 'talvoran --help'"};
}

// A negative number ("-33.52", "-.5") is a value, never an option.
bool is_option(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  char next = argument[1];
  return !(next == '.' || (next >= '0' && next <= '9'));
}

// Sets the mode, which may be given once (or again the same).
bool choose(CommandLine& line, RunMode mode) {
  if (line.mode != RunMode::screens && line.mode != mode) return false;
  line.mode = mode;
  return true;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument = argv[i];
    if (options_ended || !is_option(argument)) {
      line.values.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--help") {
      return {RunMode::help, {}, {}, {}};
    } else if (argument == "--version") {
      return {RunMode::version, {}, {}, {}};
    } else if (argument == "--decimal") {
      line.notation = Notation::decimal_degrees;
    } else if (argument == "--from-position" || argument == "--from-square") {
      if (!choose(line,
                  argument == "--from-position" ? RunMode::from_position : RunMode::from_square))
        return misuse("-l and -g cannot be given together");
    } else if (argument[1] == '-') {
      return misuse("unknown option " + quoted(argument));
    } else {
      // Short options, one or more after one dash (-h, -l, -lh).
      for (char letter : argument.substr(1)) {
        if (letter == 'h') return {RunMode::help, {}, {}, {}};
        if (letter == 'd') {
          line.notation = Notation::decimal_degrees;
          continue;
        }
        if (letter != 'l' && letter != 'g')
          return misuse("unknown option " + quoted(std::string("-") + letter));
        if (!choose(line, letter == 'l' ? RunMode::from_position : RunMode::from_square))
          return misuse("-l and -g cannot be given together");
      }
    }
  }
  std::size_t wanted = line.mode == RunMode::from_position ? 2
                       : line.mode == RunMode::from_square ? 1
                                                           : 0;
  if (wanted == 0 && line.notation == Notation::decimal_degrees)
    return misuse("-d goes with -l or -g");
  std::size_t given = line.values.size();
  if (given > wanted || (given > 0 && given < wanted)) {
    if (given < wanted) return misuse("-l takes a latitude and a longitude");
    return misuse("unexpected argument " + quoted(line.values[wanted]));
  }
  return line;
}

}  // namespace talvoran
