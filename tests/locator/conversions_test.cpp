// SPDX-License-Identifier: MIT
// The two conversions called directly, without a screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/input_rules.h"
#include "console/number_text.h"
#include "locator/centre_of_square.h"
#include "locator/square_of_position.h"
#include "tests/support/conversion_cases.h"

namespace talvoran {
namespace {

using testing::kPositionCases;
using testing::kRejectedSquares;
using testing::kSquareCases;

// A typed value as the screen's prompt reads it.
Number typed(const char* text) {
  return Number::from_single(*check_number_line(text));
}

TEST(SquareOfPosition, GivesTheSquareOfEveryPosition) {
  for (const auto& c : kPositionCases)
    EXPECT_EQ(square_of_position(typed(c.lat), typed(c.lon)), c.square) << c.lat << " " << c.lon;
}

TEST(SquareOfPosition, TheRangesIncludeTheirEnds) {
  for (const char* lat : {"-90", "90", "0", "-89.59"}) EXPECT_TRUE(latitude_in_range(typed(lat)));
  for (const char* lat : {"-90.01", "90.01", "1E6"}) EXPECT_FALSE(latitude_in_range(typed(lat)));
  for (const char* lon : {"-180", "180", "-0"}) EXPECT_TRUE(longitude_in_range(typed(lon)));
  for (const char* lon : {"-180.01", "180.01"}) EXPECT_FALSE(longitude_in_range(typed(lon)));
}

// The variables are left as the steps leave them: signs and magnitudes, and
// degrees rounded to single (32.47 is held as 32.470001220703125).
TEST(SquareOfPosition, LeavesTheVariablesOfItsSteps) {
  ProgramState st;
  st.LAT = typed("-32.47");
  st.LON = typed("96.48");
  square_of_position(st);
  EXPECT_EQ(st.GRID, "EF17OF");
  EXPECT_EQ(st.SA.single(), -1.0f);
  EXPECT_EQ(st.SL.single(), 1.0f);
  EXPECT_EQ(st.LAT.single(), 32.47f);
  EXPECT_EQ(st.LATD.single(), -32.783336639404296875f);
  EXPECT_EQ(st.E.bits(), 0x358637BDu);
}

// The same position in DD.MM and in decimal degrees (north and west
// positive, as the steps take them) lands in the same square wherever it is
// not within a hair of a subsquare's edge: on an edge the single-precision
// minutes of DD.MM may put it on either side.
TEST(SquareOfDegrees, APositionInBothFormsHasOneSquareAwayFromTheEdges) {
  std::mt19937 random(34);
  std::uniform_int_distribution<int> lat_degrees(0, 89), lon_degrees(0, 179), hundredths(0, 5999),
      sign(0, 1);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    int lat_d = lat_degrees(random), lon_d = lon_degrees(random);
    int lat_m = hundredths(random), lon_m = hundredths(random);  // minutes in hundredths
    // A subsquare is 2.5 minutes high and 5 wide.
    if (lat_m % 250 <= 2 || lat_m % 250 >= 248 || lon_m % 500 <= 2 || lon_m % 500 >= 498) continue;
    const char* lat_sign = sign(random) ? "-" : "";
    const char* lon_sign = sign(random) ? "-" : "";
    char ddmm_lat[32], ddmm_lon[32], decimal_lat[32], decimal_lon[32];
    std::snprintf(ddmm_lat, sizeof ddmm_lat, "%s%d.%04d", lat_sign, lat_d, lat_m);
    std::snprintf(ddmm_lon, sizeof ddmm_lon, "%s%d.%04d", lon_sign, lon_d, lon_m);
    std::snprintf(decimal_lat, sizeof decimal_lat, "%s%.7f", lat_sign, lat_d + lat_m / 6000.0);
    std::snprintf(decimal_lon, sizeof decimal_lon, "%s%.7f", lon_sign, lon_d + lon_m / 6000.0);
    EXPECT_EQ(square_of_degrees(typed(decimal_lat), typed(decimal_lon)),
              square_of_position(typed(ddmm_lat), typed(ddmm_lon)))
        << ddmm_lat << " " << ddmm_lon << " and " << decimal_lat << " " << decimal_lon;
    ++compared;
  }
  EXPECT_GT(compared, 15000);
}

TEST(CentreOfSquare, GivesTheCentreOfTheSubsquare) {
  for (const auto& c : kSquareCases) {
    SquareCentre got = centre_of_square(c.typed);
    EXPECT_TRUE(got.ok) << c.typed;
    EXPECT_EQ(got.grid, c.completed) << c.typed;
    EXPECT_EQ(format_number(got.lat.single()), c.lat) << c.typed;
    EXPECT_EQ(format_number(got.lon.single()), c.lon) << c.typed;
  }
}

TEST(CentreOfSquare, NamesWhatIsWrongWithASquareThatIsNone) {
  for (const auto& r : kRejectedSquares) {
    SquareCentre got = centre_of_square(r.typed);
    EXPECT_FALSE(got.ok) << r.typed;
    EXPECT_EQ(got.misplaced, r.misplaced) << r.typed;
    EXPECT_EQ(got.lat.bits(), 0u) << r.typed;
  }
}

// JJ00AA's longitude goes through the 360 adjustment twice and comes back a
// little east of 0, the degrees rounded to single on each store.
TEST(CentreOfSquare, LeavesTheVariablesOfItsSteps) {
  ProgramState st;
  st.GRID = "jj00aa";
  ASSERT_TRUE(complete_square(st));
  ASSERT_EQ(misplaced_character(st), 0);
  centre_of_square(st);
  EXPECT_EQ(st.GRID, "JJ00AA");
  EXPECT_EQ(st.LOND.single(), 0.041656494140625f);  // |LOND| after the sign is taken
  EXPECT_EQ(st.SL.single(), -1.0f);
  EXPECT_EQ(st.LATD.single(), 0.02083333395421504974365234375f);
  EXPECT_EQ(st.SA.single(), 1.0f);
  EXPECT_EQ(st.N.single(), 6.0f);
}

// The check before each step comes with the step's number, in order, and a
// rejection stops at the step that rejects: the screens' error locations
// depend on it.
TEST(Conversions, CallTheCheckBeforeEachStep) {
  std::vector<int> steps;
  auto record = [&](std::uint16_t n) { steps.push_back(n); };

  ProgramState st;
  st.LAT = typed("32.47");
  st.LON = typed("96.48");
  square_of_position(st, record);
  EXPECT_EQ(steps, (std::vector<int>{8, 10, 11, 12, 13, 14}));

  struct Case {
    const char* typed;
    std::vector<int> steps;
  } cases[] = {
      {"em12", {6, 7, 8, 9, 11, 11, 11, 11, 11, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"JJ0", {6, 7, 8}},
      {"JJ00AY", {6, 7, 8, 9, 11, 11, 11, 11, 11, 11}},
      {"ZZ", {6, 7, 8, 9, 11}},
  };
  for (const Case& c : cases) {
    steps.clear();
    st = ProgramState{};
    st.GRID = c.typed;
    if (complete_square(st, record) && misplaced_character(st, record) == 0)
      centre_of_square(st, record);
    EXPECT_EQ(steps, c.steps) << c.typed;
  }
}

}  // namespace
}  // namespace talvoran
