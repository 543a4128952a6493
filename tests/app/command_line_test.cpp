// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script_modes.h"

namespace talvoran {
namespace {

// Standard input from a text, given out `chunk` bytes a read (all of it when
// 0), then a failure after it when `fails`; what is written is kept.
struct FakeStreams : ScriptStreams {
  std::string input;
  std::size_t chunk = 0;
  bool fails = false;
  std::string output, errors;
  std::size_t at = 0;
  int reads = 0;

  std::ptrdiff_t read_input(char* buffer, std::size_t size, std::string& why) override {
    ++reads;
    std::size_t n = std::min({size, input.size() - at, chunk ? chunk : size});
    if (n == 0 && fails) {
      why = "Input/output error";
      return -1;
    }
    input.copy(buffer, n, at);
    at += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  void write_output(std::string_view text) override { output += text; }
  void write_errors(std::string_view text) override { errors += text; }
};

struct Ran {
  int status;
  std::string output, errors;
};

Ran run(std::vector<const char*> arguments, std::string input = {}) {
  std::vector<const char*> argv{"talvoran"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  CommandLine line = read_command_line(static_cast<int>(argv.size()) - 1, argv.data());
  EXPECT_NE(line.mode, RunMode::screens);
  FakeStreams streams;
  streams.input = std::move(input);
  int status = run_script_mode(line, streams);
  EXPECT_EQ(streams.at, streams.input.size()) << "input left unread";
  return {status, streams.output, streams.errors};
}

TEST(CommandLine, NoArgumentRunsTheScreens) {
  const char* argv[] = {"talvoran", "--", nullptr};
  EXPECT_EQ(read_command_line(1, argv).mode, RunMode::screens);
  EXPECT_EQ(read_command_line(0, argv).mode, RunMode::screens);
  EXPECT_EQ(read_command_line(2, argv).mode, RunMode::screens);  // nothing after the options
}

// --version and --help end as GNU programs' do: the version, then the
// copyright, the licence and the warranty; the usage, then where to read
// more and where to report bugs (the build's one address). On Windows the
// texts to read more are the zip's, beside the program, not a manual page.
TEST(CommandLine, VersionAndHelpTextsCarryTheirNoticesAndTheContact) {
  EXPECT_EQ(kVersionText, "talvoran " TALVORAN_VERSION
                          "\n"
                          "Copyright (C) " TALVORAN_COPYRIGHT
                          "\n"
                          "License MIT: <https://spdx.org/licenses/MIT.html>\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
  EXPECT_EQ(std::string_view(TALVORAN_COPYRIGHT).find("The Talvoran developers"), 5u)
      << "LICENSE's line, years first: " TALVORAN_COPYRIGHT;
  const std::string help(kHelpText);
  const std::string ending = "\nReport bugs to: " TALVORAN_BUG_ADDRESS
                             "\n"
                             "Talvoran home page: <" TALVORAN_HOMEPAGE ">\n";
  ASSERT_GT(help.size(), ending.size());
  EXPECT_EQ(help.substr(help.size() - ending.size()), ending);
  EXPECT_NE(std::string_view(TALVORAN_BUG_ADDRESS).find('@'), std::string_view::npos);
  EXPECT_EQ(std::string_view(TALVORAN_HOMEPAGE).rfind("https://", 0), 0u);
#ifdef _WIN32
  for (const char* file : {"MANUAL.txt", "README.txt", "NEWS.txt"}) {
    EXPECT_NE(help.find(file), std::string::npos) << file;
  }
  EXPECT_EQ(help.find("man talvoran"), std::string::npos);
#else
  EXPECT_NE(help.find("\nThe manual page describes the whole program: man talvoran\n"),
            std::string::npos);
  EXPECT_EQ(help.find(".txt"), std::string::npos);
#endif
  // Every line fits 80 columns.
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

TEST(CommandLine, EachArgumentGivesItsAnswerStatusAndMessage) {
  const std::string help(kHelpText), version(kVersionText);
  const std::string try_help = "; try 'talvoran --help'\n";
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string output, errors;
  } cases[] = {
      {{"--help"}, 0, help, ""},
      {{"-h"}, 0, help, ""},
      {{"--version"}, 0, version, ""},
      {{"--version", "--help"}, 0, version, ""},  // the first decides
      {{"-l", "1", "2", "--help"}, 0, help, ""},
      {{"--bogus", "--help"}, 2, "", "talvoran: unknown option '--bogus'" + try_help},
      // One conversion.
      {{"-l", "32.47", "96.48"}, 0, "EM12OS\n", ""},
      {{"--from-position", "-33.52", "-151.13"}, 0, "QF56OD\n", ""},
      {{"32.47", "-l", "96.48"}, 0, "EM12OS\n", ""},  // values anywhere
      {{"-l", "--", "-.5", "-1"}, 0, "JI09ME\n", ""},
      {{"-l", " 90 ", "-180"}, 0, "AS00AA\n", ""},
      {{"-g", "em12"}, 0, "32.28 97.02\n", ""},
      {{"--from-square", "JJ00AA"}, 0, "0.01 -0.02\n", ""},
      {{"-g", "--", "RR99XX"}, 0, "89.58 -179.57\n", ""},
      {{"-g", "  io91 "}, 0, "51.28 1.02\n", ""},
      {{"-l", "-l", "0", "0"}, 0, "JJ00AA\n", ""},  // the same mode twice
      // Values that are no position or square.
      {{"-l", "90.01", "0"}, 1, "", "talvoran: latitude out of range\n"},
      {{"-l", "0", "-180.01"}, 1, "", "talvoran: longitude out of range\n"},
      {{"-l", "1E40", "0"}, 1, "", "talvoran: latitude out of range\n"},
      {{"-l", "12x", "0"}, 1, "", "talvoran: latitude is not a number: '12x'\n"},
      {{"-l", "0", ""}, 1, "", "talvoran: longitude is not a number: ''\n"},
      {{"-l", "99", "x"}, 1, "", "talvoran: latitude out of range\n"},  // in the screen's order
      {{"-g", "ZZ"}, 1, "", "talvoran: grid square 'ZZ55LL': character 1 is not A to R\n"},
      {{"-g", "jj00ay"}, 1, "", "talvoran: grid square 'JJ00AY': character 6 is not A to X\n"},
      {{"-g", "JJ0"}, 1, "", "talvoran: grid square 'JJ0' has 3 characters, not 2, 4 or 6\n"},
      {{"-g", ""}, 1, "", "talvoran: grid square '' has 0 characters, not 2, 4 or 6\n"},
      {{"-g", "EM,12"}, 1, "", "talvoran: not a grid square: 'EM,12'\n"},
      {{"-g", "J\x1b[2J"},
       1,
       "",
       "talvoran: grid square 'J\\x1B[2J' has 5 characters, not 2, 4 or 6\n"},
      // Misuses.
      {{"-x"}, 2, "", "talvoran: unknown option '-x'" + try_help},
      {{"--from"}, 2, "", "talvoran: unknown option '--from'" + try_help},
      {{"--help=1"}, 2, "", "talvoran: unknown option '--help=1'" + try_help},
      {{"-lx"}, 2, "", "talvoran: unknown option '-x'" + try_help},
      {{"-l", "1"}, 2, "", "talvoran: -l takes a latitude and a longitude" + try_help},
      {{"-l", "1", "2", "3"}, 2, "", "talvoran: unexpected argument '3'" + try_help},
      {{"-g", "AA", "BB"}, 2, "", "talvoran: unexpected argument 'BB'" + try_help},
      {{"em12"}, 2, "", "talvoran: unexpected argument 'em12'" + try_help},
      {{"--", "-l"}, 2, "", "talvoran: unexpected argument '-l'" + try_help},
      {{"-"}, 2, "", "talvoran: unexpected argument '-'" + try_help},
      {{"-l", "-g"}, 2, "", "talvoran: -l and -g cannot be given together" + try_help},
      {{"-lg"}, 2, "", "talvoran: -l and -g cannot be given together" + try_help},
      {{"-g", "--from-position"}, 2, "", "talvoran: -l and -g cannot be given together" + try_help},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const char* a : c.arguments) name += std::string(a) + " ";
    Ran r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(r.output, c.output) << name;
    EXPECT_EQ(r.errors, c.errors) << name;
  }
}

// -d: decimal degrees, north and east positive, both ways; the edges of
// the ranges and of a field on each side of them.
TEST(CommandLine, DecimalDegreesAreReadAndWrittenNorthAndEastPositive) {
  struct Case {
    std::vector<const char*> arguments;
    int status;
    std::string answer;  // the output, or the message
  } cases[] = {
      {{"-d", "-l", "32.7767", "-96.7970"}, 0, "EM12OS"},
      {{"-dl", "-33.87", "151.21"}, 0, "QF56OD"},
      {{"--decimal", "--from-position", "51.4779", "-0.0015"}, 0, "IO91XL"},
      {{"-l", "-d", "+32.7767", "-96.797"}, 0, "EM12OS"},
      {{"-d", "-l", ".5", "-.5"}, 0, "IJ90SM"},
      {{"-d", "-l", "1.", "2."}, 0, "JJ11AA"},
      {{"-d", "-l", "90", "180"}, 0, "AS00AA"},
      {{"-d", "-l", "-90", "-180"}, 0, "AA00AA"},
      {{"-d", "-l", "89.9999", "179.9999"}, 0, "RR99XX"},
      {{"-d", "-l", "-89.9999", "-179.9999"}, 0, "AA00AA"},
      {{"-d", "-l", "9.9999", "19.9999"}, 0, "JJ99XX"},  // just inside a field
      {{"-d", "-l", "10", "20"}, 0, "KK00AA"},           // on its edge: the next one
      {{"-d", "-l", "-80.0001", "-20.0001"}, 0, "HA99XX"},
      {{"-d", "-l", "-80", "-20"}, 0, "IB00AA"},
      {{"-d", "-l", "90.0001", "0"}, 1, "talvoran: latitude out of range\n"},
      {{"-d", "-l", "-90.0001", "0"}, 1, "talvoran: latitude out of range\n"},
      {{"-d", "-l", "0", "180.0001"}, 1, "talvoran: longitude out of range\n"},
      {{"-d", "-l", "0", "-180.0001"}, 1, "talvoran: longitude out of range\n"},
      {{"-d", "-l", "3.2E1", "0"}, 1, "talvoran: latitude is not in decimal degrees: '3.2E1'\n"},
      {{"-d", "-l", "0", "&H10"}, 1, "talvoran: longitude is not in decimal degrees: '&H10'\n"},
      {{"-d", "-l", "1.2.3", "0"}, 1, "talvoran: latitude is not in decimal degrees: '1.2.3'\n"},
      {{"-d", "-l", "-", "0"}, 1, "talvoran: latitude is not in decimal degrees: '-'\n"},
      // The centre: three decimals, north and east positive.
      {{"-d", "-g", "em12"}, 0, "32.479 -97.042"},
      {{"-d", "-g", "JJ00AA"}, 0, "0.021 0.042"},
      {{"-d", "-g", "RR99XX"}, 0, "89.979 179.958"},
      {{"-d", "-g", "AA00AA"}, 0, "-89.979 -179.958"},
      {{"-d", "-g", "QF56OD"}, 0, "-33.854 151.208"},
      {{"-d", "-g", "zz"}, 1, "talvoran: grid square 'ZZ55LL': character 1 is not A to R\n"},
      {{"-d"}, 2, "talvoran: -d goes with -l or -g; try 'talvoran --help'\n"},
      {{"-d", "--", "-l"}, 2, "talvoran: -d goes with -l or -g; try 'talvoran --help'\n"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const char* a : c.arguments) name += std::string(a) + " ";
    Ran r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(c.status == 0 ? r.output : r.errors, c.status == 0 ? c.answer + "\n" : c.answer)
        << name;
  }
  Ran lines = run({"-d", "-l"}, "32.7767 -96.797\n-33.87,151.21\n32.47e0 1\n");
  EXPECT_EQ(lines.output, "EM12OS\nQF56OD\n\n");
  EXPECT_EQ(lines.errors, "talvoran: line 3: latitude is not in decimal degrees: '32.47e0'\n");
  lines = run({"-gd"}, "em12\nJJ00AA\n");
  EXPECT_EQ(lines.output, "32.479 -97.042\n0.021 0.042\n");
}

TEST(LineFilter, OneLineOutForEachLineIn) {
  struct Case {
    const char* mode;
    std::string input;
    int status;
    std::string output, errors;
  } cases[] = {
      {"-l", "", 0, "", ""},
      {"-l", "32.47 96.48\n-33.52,-151.13\r\n0\t 0\n 1 , 2 \n", 0,
       "EM12OS\nQF56OD\nJJ00AA\nIJ91AA\n", ""},
      {"-l", "0 0", 0, "JJ00AA\n", ""},                     // the last line needs no line end
      {"-l", "\n \t\n\r\n0 0\n", 0, "\n\n\nJJ00AA\n", ""},  // blank lines, no error
      {"-l", "91 0\n1\n,2\n1 2 3\n1,2,3\nx 1\n0 0\n", 1, "\n\n\n\n\n\nJJ00AA\n",
       "talvoran: line 1: latitude out of range\n"
       "talvoran: line 2: longitude missing\n"
       "talvoran: line 3: latitude missing\n"
       "talvoran: line 4: more than a latitude and a longitude\n"
       "talvoran: line 5: more than a latitude and a longitude\n"
       "talvoran: line 6: latitude is not a number: 'x'\n"},
      {"-g", "em12\nJJ00AA\r\nzz\n\nAS", 1, "32.28 97.02\n0.01 -0.02\n\n\n95.28 169.02\n",
       "talvoran: line 3: grid square 'ZZ55LL': character 1 is not A to R\n"},
      {"-g", "\r", 0, "\n", ""},
      {"-g", std::string("J\0", 2) + "\n", 1, "\n",
       "talvoran: line 1: grid square 'J\\x0055LL': character 2 is not A to S\n"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {0, 1, 3}) {
      FakeStreams streams;
      streams.input = c.input;
      streams.chunk = chunk;
      CommandLine line;
      line.mode = c.mode[1] == 'l' ? RunMode::from_position : RunMode::from_square;
      EXPECT_EQ(run_script_mode(line, streams), c.status) << c.input << chunk;
      EXPECT_EQ(streams.output, c.output) << c.input << chunk;
      EXPECT_EQ(streams.errors, c.errors) << c.input << chunk;
    }
  }
}

// A line of any length costs only its first bytes; it is no position, and
// the lines after it go on as ever, however the reads cut them.
TEST(LineFilter, ALineTooLongIsAFaultOfItsOwn) {
  const std::string longest(4096, ' ');
  for (std::size_t chunk : {0, 1000, 4096, 4097}) {
    FakeStreams streams;
    streams.chunk = chunk;
    streams.input = longest + "\n" + std::string(4097, '1') + "\n" + std::string(100000, '2') +
                    "\r\n" + "0 0\n" + std::string(4096, '3') + "\r\n" + std::string(5000, '4');
    EXPECT_EQ(filter_lines(RunMode::from_position, streams), 1) << chunk;
    EXPECT_EQ(streams.output, "\n\n\nJJ00AA\n\n\n") << chunk;
    EXPECT_EQ(streams.errors,
              "talvoran: line 2: line longer than 4096 bytes\n"
              "talvoran: line 3: line longer than 4096 bytes\n"
              "talvoran: line 5: longitude missing\n"
              "talvoran: line 6: line longer than 4096 bytes\n")
        << chunk;
  }
}

// What came before a failed read is answered and handed on; the line the
// failure cut short is not converted, and the run fails.
TEST(LineFilter, AnInputThatCannotBeReadEndsItWithAFailure) {
  FakeStreams streams;
  streams.input = "0 0\n32.47 9";
  streams.chunk = 2;
  streams.fails = true;
  EXPECT_EQ(filter_lines(RunMode::from_position, streams), 1);
  EXPECT_EQ(streams.output, "JJ00AA\n");
  EXPECT_EQ(streams.errors, "talvoran: cannot read standard input: Input/output error\n");
}

// Before every read the answers so far are handed on, so that a program
// that writes a line and waits for its answer gets it.
TEST(LineFilter, EachAnswerIsHandedOnBeforeTheNextRead) {
  struct Interactive : FakeStreams {
    std::vector<std::string> seen;  // the output, as it stood at each read
    std::ptrdiff_t read_input(char* buffer, std::size_t size, std::string& why) override {
      seen.push_back(output);
      return FakeStreams::read_input(buffer, size, why);
    }
  } streams;
  streams.input = "em12\nAS\n";
  streams.chunk = 5;
  EXPECT_EQ(filter_lines(RunMode::from_square, streams), 0);
  EXPECT_EQ(streams.seen,
            (std::vector<std::string>{"", "32.28 97.02\n", "32.28 97.02\n95.28 169.02\n"}));
}

}  // namespace
}  // namespace talvoran
