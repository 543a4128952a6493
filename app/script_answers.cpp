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

// A value as a number prompt reads its line. An empty one, which a prompt
// takes as 0, is no value here.
bool read_value(std::string_view name, std::string_view text, Number& value, std::string& fault) {
  try {
    std::optional<float> number;
    if (!trimmed(text).empty()) number = check_number_line(text);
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
  fault = std::string(name) + " is not a number: " + quoted(text);
  return false;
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
                     std::string& fault) {
  Number LAT, LON;
  if (!read_value("latitude", lat, LAT, fault)) return false;
  if (!latitude_in_range(LAT)) {
    fault = "latitude out of range";
    return false;
  }
  if (!read_value("longitude", lon, LON, fault)) return false;
  if (!longitude_in_range(LON)) {
    fault = "longitude out of range";
    return false;
  }
  out += square_of_position(LAT, LON);
  return true;
}

bool answer_square(std::string_view square, std::string& out, std::string& fault) {
  std::optional<std::string> typed = check_text_line(trimmed(square));
  if (!typed) {
    fault = "not a grid square: " + quoted(square);
    return false;
  }
  SquareCentre centre = centre_of_square(*typed);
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
