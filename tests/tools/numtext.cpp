// SPDX-License-Identifier: MIT
// A probe of the number text for tests and checks: reads requests from
// standard input and answers each with one line, flushed.
//
//   format HHHHHHHH   the text of format_number for that bit pattern
//   parse TEXT        "HHHHHHHH N" (bits read, characters taken) or "error N"
//   line TEXT         input_number's verdict: "HHHHHHHH", "redo" or "error N"
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console/input_rules.h"
#include "console/number_text.h"
#include "console/run_error.h"

namespace {

using talvoran::RunError;

std::string hex_bits(float value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", std::bit_cast<std::uint32_t>(value));
  return text;
}

std::optional<std::uint32_t> read_hex_bits(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  std::uint32_t bits = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    bits = bits << 4 | static_cast<std::uint32_t>(digit);
  }
  return bits;
}

std::string answer(std::string_view request) {
  auto argument = [&](std::string_view word) -> std::optional<std::string_view> {
    if (request.size() <= word.size() || request.substr(0, word.size()) != word ||
        request[word.size()] != ' ') {
      return std::nullopt;
    }
    return request.substr(word.size() + 1);
  };
  try {
    if (auto text = argument("format")) {
      if (auto bits = read_hex_bits(*text)) {
        return talvoran::format_number(std::bit_cast<float>(*bits));
      }
    } else if (auto text = argument("parse")) {
      talvoran::ParsedNumber number = talvoran::parse_number(*text, 0);
      return hex_bits(number.value) + " " + std::to_string(number.end);
    } else if (auto text = argument("line")) {
      std::optional<float> value = talvoran::check_number_line(*text);
      return value ? hex_bits(*value) : "redo";
    }
  } catch (const RunError& e) {
    return "error " + std::to_string(e.number);
  }
  return "bad request";
}

}  // namespace

int main() {
#ifdef _WIN32
  // Requests and answers as they stand: lines end with LF alone, and no
  // byte ends the input early, as on every other system.
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
  std::string request;
  while (std::getline(std::cin, request)) std::cout << answer(request) << std::endl;
}
