// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "app/program_loop.h"
#include "console/program_end.h"
#include "locator/grid_alphabet.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::row_text;
using testing::row_trimmed;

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

TEST(PositionToGrid, GivesTheSquareOfThePosition) {
  struct Case {
    const char* lat;
    const char* lon;
    const char* square;
  } cases[] = {
      {"0", "0", "JJ00AA"},           {"32.47", "96.48", "EM12OS"}, {"-33.52", "-151.13", "QF56OD"},
      {"51.28", "0.07", "IO91WL"},    {"60.3", "25.2", "HP70IM"},   {"45", "-0.01", "JN05AA"},
      {"89.59", "-179.59", "RR99XX"}, {"-90", "180", "AA00AA"},     {"0", "-180", "AJ00AA"},
      {"0", "179.99", "RJ90QA"},      {"32.75", "96.48", "EM13OG"}, {"90", "0", "JS00AA"},
      {"90", "180", "AS00AA"},        {"-90", "-180", "AA00AA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown_square(c.lat, c.lon), std::string("Grid square = ") + c.square)
        << c.lat << " " << c.lon;
}

TEST(PositionToGrid, CharactersOutsideTheAlphabetBecomeTheLowestOfTheirCoordinate) {
  struct Case {
    const char* lat;
    const char* lon;
    const char* square;
  } cases[] = {
      {"0", "159.6", "BJ00AA"},      {"0", "179.6", "AJ00AA"},  {"59.5999999", "0", "JP00AA"},
      {"15.5999999", "0", "JK06AA"}, {"-89.99", "0", "JA00AA"}, {"-89.61", "0", "JA00AA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shown_square(c.lat, c.lon), std::string("Grid square = ") + c.square)
        << c.lat << " " << c.lon;
  std::string squares[][2] = {{"BJ/0XA", "BJ00AA"}, {"SJ00AA", "AJ00AA"}, {"JP0/AX", "JP00AA"},
                              {"JK06A@", "JK06AA"}, {"J@0XAP", "JA00AA"}, {"RS99XX", "RS99XX"}};
  for (auto& [computed, shown] : squares) {
    std::string grid = computed;
    keep_in_alphabet(grid);
    EXPECT_EQ(grid, shown) << computed;
  }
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
  struct Case {
    const char* typed;
    const char* completed;
    const char* lat;
    const char* lon;
  } cases[] = {
      {"JJ00AA", "JJ00AA", " .01", "-.02"},      {"JJ", "JJ55LL", " 5.28", "-10.57"},
      {"em12", "EM12LL", " 32.28", " 97.02"},    {"EM12os", "EM12OS", " 32.46", " 96.47"},
      {"io91", "IO91LL", " 51.28", " 1.02"},     {"AA00AA", "AA00AA", "-89.58", " 179.57"},
      {"RR99XX", "RR99XX", " 89.58", "-179.57"}, {"JS00AA", "JS00AA", " 90.01", "-.02"},
      {"AS", "AS55LL", " 95.28", " 169.02"},
  };
  for (const Case& c : cases) {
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
  for (const char* typed :
       {"", "J", "JJ0", "JJ00A", "JJ00AAX", "ZZ", "SJ00AA", "JJ00AY", "J!", "jj0a"}) {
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
