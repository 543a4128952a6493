// SPDX-License-Identifier: MIT
#include "console/input_rules.h"

#include "console/number_text.h"

namespace talvoran {

namespace {

// The blanks around a typed number are those that parse_number ignores
// inside one.
std::size_t skip_number_blanks(std::string_view line, std::size_t i) {
  while (i < line.size() &&
         (line[i] == ' ' || line[i] == '\t' || line[i] == '\n' || line[i] == '\r')) {
    ++i;
  }
  return i;
}

// A carriage return is not a blank here, unlike in skip_number_blanks, so one after a closing
// quote gets the line refused.
std::size_t skip_text_blanks(std::string_view line, std::size_t i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  return i;
}

}  // namespace

std::optional<float> check_number_line(std::string_view line) {
  ParsedNumber number = parse_number(line, skip_number_blanks(line, 0));
  // Only blanks may follow the place where parsing stopped.
  if (skip_number_blanks(line, number.end) != line.size()) return std::nullopt;
  return number.value;
}

std::optional<std::string> check_text_line(std::string_view line) {
  std::size_t start = skip_text_blanks(line, 0);
  if (start < line.size() && line[start] == '"') {
    std::size_t close = line.find('"', start + 1);
    // Without a closing quote the item runs to the end of the line, commas and trailing blanks
    // included.
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    if (skip_text_blanks(line, close + 1) != line.size()) return std::nullopt;
    // For two spaces and then "a,b", start is 2 and close is 6, which gives the 3 characters
    // between the quotes.
    return std::string(line.substr(start + 1, close - start - 1));
  }
  if (line.find(',', start) != std::string_view::npos) return std::nullopt;
  // An empty or blank line gives an empty item, not a refusal.
  std::string_view item = line.substr(start);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return std::string(item);
}

}  // namespace talvoran
