// SPDX-License-Identifier: MIT
// The command line's answers: one position or one square, read as the
// screens read what is typed at their prompts and converted by the screens'
// own arithmetic, so that each answer is the one a screen shows; written as
// a line for a script, or the reason there is none.
//
//   answer_position("32.47", "96.48", out, fault)   appends "EM12OS"
//   answer_square("em12", out, fault)               appends "32.28 97.02"
//   answer_position("32.7767", "-96.797", out, fault, Notation::decimal_degrees)
//                                                   appends "EM12OS"
//
// Each appends its answer, without a line end, to `out` and returns true;
// or leaves `out` as it was, sets `fault` to the reason (one line without its
// end) and returns false.
#pragma once

#include <string>
#include <string_view>

namespace talvoran {

// How a position is written: in DD.MM with south and east negative, as the
// screens write it; or in decimal degrees with north and east positive, as
// receivers and maps give it (-d).
enum class Notation { ddmm, decimal_degrees };

// The six-character grid square of a latitude and a longitude.
bool answer_position(std::string_view lat, std::string_view lon, std::string& out,
                     std::string& fault, Notation notation = Notation::ddmm);

// The latitude and the longitude of the centre of a square's subsquare, one
// blank between: in DD.MM with a leading zero (0.01, -0.02), or in decimal
// degrees with three decimals (0.021 0.042).
bool answer_square(std::string_view square, std::string& out, std::string& fault,
                   Notation notation = Notation::ddmm);

// A line of positions, "LAT LON" or "LAT,LON" (blanks around either), as its
// two values.
bool split_position(std::string_view line, std::string_view& lat, std::string_view& lon,
                    std::string& fault);

// Whether a line holds nothing but blanks and tabs.
bool is_blank(std::string_view line);

}  // namespace talvoran
