// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "app/program_loop.h"
#include "console/program_end.h"
#include "tests/support/conversion_cases.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::kPositionCases;
using testing::kRejectedSquares;
using testing::kSquareCases;
using testing::PositionCase;
using testing::RejectedSquare;
using testing::row_text;
using testing::row_trimmed;
using testing::SquareCase;

// Runs the program on the typed bytes until the keys run out, and returns
// the screen as it was left.
ScreenState run_keys(std::string_view typed) {
  FakeConsole f;
  f.keys.type(typed);
  f.keys.ends = true;
  ProgramState state;
  run_to_end(f.console, [&] { run_program(f.console, state); });
  return f.display.last;
}

std::string shown_square(const std::string& lat, const std::string& lon) {
  ScreenState s = run_keys("l" + lat + "\r" + lon + "\r");
  return row_trimmed(s, 8);
}

TEST(PositionToGrid, ShowsTheSquareOfThePosition) {
  for (const PositionCase& c : kPositionCases)
    EXPECT_EQ(shown_square(c.lat, c.lon), std::string("Grid square = ") + c.square)
        << c.lat << " " << c.lon;
}

TEST(PositionToGrid, TheScreenAfterAConversion) {
  ScreenState s = run_keys("l32.47\r96.48\r");
  EXPECT_EQ(row_trimmed(s, 1), "LAT/LON");
  EXPECT_EQ(s.at(1, 1).attribute, 0x70);
  EXPECT_EQ(s.at(1, 8).attribute, 0x07);
  EXPECT_EQ(row_trimmed(s, 3), "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers.");
  EXPECT_EQ(row_trimmed(s, 5), "LAT  (DD.MM)? 32.47");
  EXPECT_EQ(row_trimmed(s, 6), "LON (DDD.MM)? 96.48");
  EXPECT_EQ(row_trimmed(s, 8), "Grid square = EM12OS");
  EXPECT_EQ(row_trimmed(s, 24), "< Press a key to continue >");
  for (int r : {2, 4, 7, 9, 10, 15, 23}) EXPECT_EQ(row_trimmed(s, r), "") << r;
  EXPECT_EQ(s.row, 24);
  EXPECT_EQ(s.column, 28);
}

// The echo switched on at the menu: the printer gets the screen's text, each
// typed line once, every line end as 13, 10.
TEST(PositionToGrid, WithThePrinterEchoThePrinterGetsTheScreensText) {
  for (bool output_console : {true, false}) {
    FakeConsole f(true, output_console);
    f.keys.idle();  // the menu is drawn and waits for a key
    f.keys.press(named_key(NamedKey::print_screen, modifier::ctrl));
    f.keys.type("l32.47\r96.48\r");
    f.keys.ends = true;
    ProgramState state;
    run_to_end(f.console, [&] { run_program(f.console, state); });
    EXPECT_EQ(f.printer.text,
              "LAT/LON\r\n\r\n"
              "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers.\r\n\r\n"
              "LAT  (DD.MM)? 32.47\r\n"
              "LON (DDD.MM)? 96.48\r\n\r\n"
              "Grid square = EM12OS\r\n"
              "< Press a key to continue >")
        << output_console;
  }
}

TEST(PositionToGrid, OutOfRangeValuesGoBackToTheMenuWithoutAWord) {
  for (const char* typed : {"l-90.01\r", "l90.01\r", "l0\r-180.01\r", "l0\r180.01\r"}) {
    ScreenState s = run_keys(typed);
    EXPECT_EQ(row_trimmed(s, 1), "TALVORAN          By Tollandor (QZ0XX)") << typed;
    EXPECT_EQ(s.row, 7) << typed;
  }
}

struct Shown {
  std::string square, latitude, longitude;
};

Shown shown_position(const std::string& typed) {
  ScreenState s = run_keys("g" + typed + "\r");
  return {row_text(s, 6), row_trimmed(s, 8), row_trimmed(s, 9)};
}

TEST(GridToPosition, ShowsTheCentreOfTheSubsquare) {
  for (const SquareCase& c : kSquareCases) {
    Shown s = shown_position(c.typed);
    EXPECT_EQ(s.square, "Grid square = " + std::string(c.completed) + std::string(60, ' '))
        << c.typed;
    EXPECT_EQ(s.latitude, "LAT   (DD.MM) =" + std::string(c.lat)) << c.typed;
    EXPECT_EQ(s.longitude, "LON  (DDD.MM) =" + std::string(c.lon)) << c.typed;
  }
}

TEST(GridToPosition, TheScreenAfterEm12) {
  ScreenState s = run_keys("gem12\r");
  EXPECT_EQ(row_trimmed(s, 1), "GRID SQUARE");
  EXPECT_EQ(s.at(1, 11).attribute, 0x70);
  EXPECT_EQ(row_trimmed(s, 3), "Enter 2-, 4-, or 6-character grid square.");
  EXPECT_EQ(row_trimmed(s, 4), "Short ones will be optimized to center of square.");
  EXPECT_EQ(row_trimmed(s, 6), "Grid square = EM12LL");
  EXPECT_EQ(row_text(s, 8).substr(0, 23), "LAT   (DD.MM) = 32.28  ");
  EXPECT_EQ(row_text(s, 9).substr(0, 23), "LON  (DDD.MM) = 97.02  ");
  EXPECT_EQ(row_trimmed(s, 11), "(SOUTH latitude and EAST longitude shown as negative numbers.)");
  EXPECT_EQ(row_trimmed(s, 24), "< Press a key to continue >");
  for (int r : {2, 5, 7, 10, 12, 20, 23}) EXPECT_EQ(row_trimmed(s, r), "") << r;
}

TEST(GridToPosition, WrongLengthsAndCharactersGoBackToTheMenu) {
  for (const RejectedSquare& r : kRejectedSquares) {
    const char* typed = r.typed;
    ScreenState s = run_keys(std::string("g") + typed + "\r");
    EXPECT_EQ(row_trimmed(s, 5), "Lat/Lon   Grid   Quit") << typed;
    EXPECT_EQ(s.row, 7) << typed;
  }
}

TEST(ProgramLoop, TheMenuAndItsKeys) {
  ScreenState s = run_keys("x\x1bQ");
  EXPECT_EQ(row_trimmed(s, 1), "TALVORAN          By Tollandor (QZ0XX)");
  EXPECT_EQ(row_trimmed(s, 3), "Which do you want to convert FROM?");
  EXPECT_EQ(row_trimmed(s, 5), "Lat/Lon   Grid   Quit");
  for (int col : {1, 11, 18}) EXPECT_EQ(s.at(5, col).attribute, 0x70) << col;
  for (int col : {2, 10, 12, 19, 21}) EXPECT_EQ(s.at(5, col).attribute, 0x07) << col;
  for (int col = 1; col <= 8; ++col) EXPECT_EQ(s.at(1, col).attribute, 0x70);
  for (int col = 9; col <= 38; ++col) EXPECT_EQ(s.at(1, col).attribute, 0x07);
  EXPECT_EQ(s.row, 7);
  EXPECT_EQ(s.column, 1);
  // After a conversion and its key wait, the menu is drawn again.
  s = run_keys("l0\r0\r q");
  EXPECT_EQ(row_trimmed(s, 5), "Lat/Lon   Grid   Quit");
}

// Left alone in each of its waits (the menu, each typed line, the key wait
// of the screen), the program sleeps in one wait with no deadline until the
// next event, here a signal that brings nothing, and then answers the keys as
// ever. Every wait shows the screen as the program left it first.
TEST(ProgramLoop, EachWaitSleepsWithNoDeadlineUntilAnEventComes) {
  for (bool input_console : {true, false}) {
    FakeConsole f(input_console, true);
    int unshown = 0;
    f.keys.on_wait = [&] {
      const ScreenState &shown = f.display.last, &screen = f.console.screen;
      if (shown.cells != screen.cells || shown.row != screen.row || shown.column != screen.column ||
          shown.cursor_visible != screen.cursor_visible)
        ++unshown;
    };
    for (const char* keys : {"x", "l", "32.47\r", "96.48\r", "k", "q"}) {
      f.keys.idle(2);
      f.keys.type(keys);
    }
    ProgramState state;
    run_to_end(f.console, [&] { run_program(f.console, state); });
    EXPECT_EQ(f.keys.timeouts, std::vector<int>(12, kNoDeadline)) << input_console;
    EXPECT_EQ(unshown, 0) << input_console;
    EXPECT_EQ(row_trimmed(f.display.last, 5), "Lat/Lon   Grid   Quit") << input_console;
    EXPECT_EQ(f.display.last.row, 7) << input_console;
  }
}

}  // namespace
}  // namespace talvoran
