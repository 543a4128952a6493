// SPDX-License-Identifier: MIT
// Positions and grid squares with what the program shows for them, one table
// each for every way in to the conversions: the arithmetic called directly,
// the screens, and the command line.
#pragma once

namespace talvoran::testing {

// A latitude and a longitude as typed (DD.MM, south and east negative) and
// the square shown.
struct PositionCase {
  const char* lat;
  const char* lon;
  const char* square;
};

inline constexpr PositionCase kPositionCases[] = {
    {"0", "0", "JJ00AA"},
    {"32.47", "96.48", "EM12OS"},
    {"-33.52", "-151.13", "QF56OD"},
    {"51.28", "0.07", "IO91WL"},
    {"60.3", "25.2", "HP70IM"},
    {"45", "-0.01", "JN05AA"},
    {"89.59", "-179.59", "RR99XX"},
    {"-90", "180", "AA00AA"},
    {"-90", "-180", "AA00AA"},
    {"0", "-180", "AJ00AA"},
    {"0", "179.99", "RJ90QA"},     // 99 minutes are 1.65 degrees
    {"32.75", "96.48", "EM13OG"},  // 75 minutes are taken as they are
    {"90", "0", "JS00AA"},
    {"90", "180", "AS00AA"},
    // Edges where the margin of 1E-6 decides, each margin on each side where
    // it can: the latitude's subsquare, square and field, and the longitude's
    // field. (The longitude's square and subsquare are worked out from a
    // single of 2^-19 degree or coarser, never within 1E-6 below an edge.)
    {"0.05", "0", "JJ00AC"},
    {"0.10", "0", "JJ00AE"},
    {"1.25", "0", "JJ01AK"},
    {"-1.20", "0", "JI08AQ"},
    {"-1.35", "0", "JI08AK"},
    {"2.60", "0", "JJ03AA"},
    {"-10.60", "0", "JH09AA"},
    {"-9.60", "0", "JI00AA"},
    {"0", "139.60", "CJ00AA"},
    // Where the steps give a character outside the alphabet, it and every
    // finer one of its coordinate take their lowest values.
    {"0", "159.6", "BJ00AA"},
    {"0", "179.6", "AJ00AA"},
    {"59.5999999", "0", "JP00AA"},
    {"15.5999999", "0", "JK06AA"},
    {"-89.99", "0", "JA00AA"},
    {"-89.61", "0", "JA00AA"},
};

// A square as typed, completed to six characters, and the display text of
// the latitude and the longitude of its subsquare's centre.
struct SquareCase {
  const char* typed;
  const char* completed;
  const char* lat;
  const char* lon;
};

inline constexpr SquareCase kSquareCases[] = {
    {"JJ00AA", "JJ00AA", " .01", "-.02"},
    {"JJ", "JJ55LL", " 5.28", "-10.57"},
    {"em12", "EM12LL", " 32.28", " 97.02"},
    {"EM12os", "EM12OS", " 32.46", " 96.47"},
    {"io91", "IO91LL", " 51.28", " 1.02"},
    {"AA00AA", "AA00AA", "-89.58", " 179.57"},
    {"RR99XX", "RR99XX", " 89.58", "-179.57"},
    {"JS00AA", "JS00AA", " 90.01", "-.02"},
    {"AS", "AS55LL", " 95.28", " 169.02"},
    // Each end of each character's range, on both axes and both sides.
    {"RS99XX", "RS99XX", " 99.58", "-179.57"},
    {"ra09xa", "RA09XA", "-80.58", "-161.57"},
    {"AR90AX", "AR90AX", " 80.58", " 161.57"},
};

// Squares that are no square, and the first character out of its range (0
// for a wrong length).
struct RejectedSquare {
  const char* typed;
  int misplaced;
};

inline constexpr RejectedSquare kRejectedSquares[] = {
    {"", 0},
    {"J", 0},
    {"JJ0", 0},
    {"JJ00A", 0},
    {"JJ00AAX", 0},
    {"ZZ", 1},
    {"SJ00AA", 1},
    {"JJ00AY", 6},
    {"J!", 2},
    {"jj0a", 4},
    // The bytes next to each end of each range.
    {"@J", 1},
    {"J@", 2},
    {"JT", 2},
    {"JJ/0", 3},
    {"JJ:0", 3},
    {"JJ0/", 4},
    {"JJ0:", 4},
    {"JJ00@A", 5},
    {"JJ00YA", 5},
    {"JJ00A@", 6},
};

}  // namespace talvoran::testing
