// SPDX-License-Identifier: MIT
#include "app/script_answers.h"

#include <optional>

#include "app/quoted.h"
#include "console/input_rules.h"
#include "console/number_text.h"
#include "console/run_error.h"
#include "locator/centre_of_square.h"
#include "locator/grid_alphabet.h"
#include "locator/square_of_position.h"

namespace talvoran {
namespace {

bool blank(char ch) {
  return ch == ' ' || ch == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal degrees as people write them: a sign, digits and a point, with or
// without a leading zero; no exponent, no radix, no type suffix.
bool is_decimal(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  bool digits = false, point = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      digits = true;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// A value as a number prompt reads its line. An empty one, which a prompt
// takes as 0, is no value here; in decimal degrees only the plain form is.
bool read_value(std::string_view name, std::string_view text, Number& value, std::string& fault,
                bool decimal) {
  try {
    std::optional<float> number;
    if (!trimmed(text).empty() && (!decimal || is_decimal(text))) number = check_number_line(text);
    if (number) {
      value = Number::from_single(*number);
      return true;
    }
  } catch (const RunError& e) {
    if (e.number == error::kOverflow) {
      fault = std::string(name) + " out of range";
      return false;
    }
  }
  fault = std::string(name) + (decimal ? " is not in decimal degrees: " : " is not a number: ") +
          quoted(text);
  return false;
}

// Degrees with three decimals, the nearest (ties to even): 1/1000 of a
// degree is about 110 m, under a fortieth of a subsquare's height.
void append_degrees(std::string& out, Number value) {
  Ext thousandths = value * 1000;
  // At most 180,000, which a single holds exactly.
  auto n = static_cast<long>(nearest_integer(thousandths.value()).to_single());
  if (n < 0) out += '-';
  n = n < 0 ? -n : n;
  out += std::to_string(n / 1000);
  char decimals[4] = {'.', static_cast<char>('0' + n / 100 % 10),
                      static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  out.append(decimals, 4);
}

// A DD.MM value as the screen shows it, but without the sign's blank and
// with a zero before a leading point.
void append_ddmm(std::string& out, Number value) {
  char text[kNumberTextRoom];
  std::string_view shown(text, write_number_text(value.single(), text));
  if (shown.front() == '-') out += '-';
  shown.remove_prefix(1);
  if (shown.front() == '.') out += '0';
  out += shown;
}

}  // namespace

bool is_blank(std::string_view line) {
  return trimmed(line).empty();
}

bool answer_position(std::string_view lat, std::string_view lon, std::string& out,
                     std::string& fault, Notation notation) {
  bool decimal = notation == Notation::decimal_degrees;
  Number LAT, LON;
  if (!read_value("latitude", lat, LAT, fault, decimal)) return false;
  if (!latitude_in_range(LAT)) {
    fault = "latitude out of range";
    return false;
  }
  if (!read_value("longitude", lon, LON, fault, decimal)) return false;
  if (!longitude_in_range(LON)) {
    fault = "longitude out of range";
    return false;
  }
  // Decimal degrees are the screens' degrees but for the longitude's sign.
  out += decimal ? square_of_degrees(LAT, -LON) : square_of_position(LAT, LON);
  return true;
}

bool answer_square(std::string_view square, std::string& out, std::string& fault,
                   Notation notation) {
  std::optional<std::string> typed = check_text_line(trimmed(square));
  if (!typed) {
    fault = "not a grid square: " + quoted(square);
    return false;
  }
  SquareCentre centre = centre_of_square(*typed);
  if (centre.ok && notation == Notation::decimal_degrees) {
    append_degrees(out, centre.latd);
    out += ' ';
    append_degrees(out, -centre.lond);
    return true;
  }
  if (centre.ok) {
    append_ddmm(out, centre.lat);
    out += ' ';
    append_ddmm(out, centre.lon);
    return true;
  }
  if (centre.misplaced == 0) {
    fault = "grid square " + quoted(*typed) + " has " + std::to_string(typed->size()) +
            " characters, not 2, 4 or 6";
  } else {
    const CharRange& range = kGridRanges[static_cast<std::size_t>(centre.misplaced - 1)];
    fault = "grid square " + quoted(centre.grid) + ": character " +
            std::to_string(centre.misplaced) + " is not " + std::string(range.lowest) + " to " +
            std::string(range.highest);
  }
  return false;
}

bool split_position(std::string_view line, std::string_view& lat, std::string_view& lon,
                    std::string& fault) {
  line = trimmed(line);
  // A comma between the two, or else the first blanks.
  std::size_t split = line.find(',');
  std::size_t rest = split + 1;
  if (split == std::string_view::npos) rest = split = line.find_first_of(" \t");
  lat = trimmed(line.substr(0, split));
  lon = split == std::string_view::npos ? std::string_view() : trimmed(line.substr(rest));
  if (lat.empty()) {
    fault = "latitude missing";
  } else if (lon.empty()) {
    fault = "longitude missing";
  } else if (lon.find_first_of(", \t") != std::string_view::npos) {
    fault = "more than a latitude and a longitude";
  } else {
    return true;
  }
  return false;
}

}  // namespace talvoran
