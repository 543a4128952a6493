// SPDX-License-Identifier: MIT
// Printing on the console record: to the screen model when standard output
// is the console, else as bytes to standard output (lines end with 13, 10
// and the fit rule counts the columns written).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace talvoran {

void print_char(Console& c, std::uint8_t code);
void print_symbol(Console& c, std::uint8_t code);
void print_text(Console& c, std::string_view text);
// Each byte through print_char, or print_symbol: no fit rule; one printing
// operation for the printer echo.
void print_chars(Console& c, std::string_view bytes);
void print_symbols(Console& c, std::string_view bytes);
void print_spaces(Console& c, int n);
void end_line(Console& c);
void ring_bell(Console& c);

// A Number's display text and one blank, as one item under the fit rule.
void print_number(Console& c, float x);

// The texts of the end of a run (break, error report, last key wait): no fit
// rule, and on the screen they wrap and scroll over all 25 rows.
void write_end_text(Console& c, std::string_view text);

}  // namespace talvoran
