// SPDX-License-Identifier: MIT
#include "screen_expectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace talvoran::e2e {

namespace {

// Row r of the grid as the test wants it and as the terminal shows it,
// trailing blanks cut.
std::pair<std::string, std::string> wanted_and_shown(const PtyTerminal& term,
                                                     const std::vector<Row>& rows, int r) {
  std::string want;
  for (const Row& row : rows) {
    if (row.row == r) want = row.text;
  }
  want.erase(want.find_last_not_of(' ') + 1);
  std::string got = term.text(r, 1, std::min(term.columns(), 80));
  got.erase(got.find_last_not_of(' ') + 1);
  return {want, got};
}

int last_row(const PtyTerminal& term) {
  return std::min(term.rows(), 25);
}

}  // namespace

std::string screen_mismatch(const PtyTerminal& term, const std::vector<Row>& rows) {
  std::string out;
  for (int r = 1; r <= last_row(term); ++r) {
    auto [want, got] = wanted_and_shown(term, rows, r);
    if (got != want)
      out += "row " + std::to_string(r) + ": want \"" + want + "\", got \"" + got + "\"\n";
  }
  return out;
}

std::function<bool()> showing(const PtyTerminal& term, const std::vector<Row>& rows) {
  return [&term, rows] { return screen_mismatch(term, rows).empty(); };
}

std::string side_by_side(const PtyTerminal& term, const std::vector<Row>& rows) {
  std::string out = "row  wanted" + std::string(75, ' ') + "shown\n";
  for (int r = 1; r <= last_row(term); ++r) {
    auto [want, got] = wanted_and_shown(term, rows, r);
    char label[8];
    std::snprintf(label, sizeof label, "%c%2d  ", want == got ? ' ' : '*', r);
    // Cells, not bytes: a UTF-8 character pads as one column.
    std::size_t cells = 0;
    for (unsigned char ch : want) cells += (ch & 0xC0) != 0x80;
    out += label + want + std::string(cells < 81 ? 81 - cells : 1, ' ') + got + "\n";
  }
  return out;
}

bool wait_for_rows(PtyTerminal& term, const std::vector<Row>& rows,
                   std::chrono::milliseconds deadline) {
  return term.wait_for_screen(
      showing(term, rows), [&] { return side_by_side(term, rows); }, deadline);
}

std::string function_key_line() {
  std::string line;
  for (int k = 1; k <= 10; ++k) {
    std::string slot = std::to_string(k);
    line += slot + std::string(8 - slot.size(), ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

bool wait_for_menu(PtyTerminal& term) {
  return wait_for_rows(term, kMenuRows);
}

bool key_wait_holds(PtyTerminal& term) {
  return !term.wait_for_exit(400ms) && !term.exited();
}

std::vector<Row> position_screen_rows(const std::string& lat, const std::string& lon,
                                      const std::string& square) {
  auto typed = [](std::string prompt, const std::string& value) {
    return value.empty() ? prompt : prompt + " " + value;
  };
  return {
      {1, "LAT/LON"},
      {3, "Enter SOUTH latitude and EAST longitude as NEGATIVE numbers."},
      {5, typed("LAT  (DD.MM)?", lat)},
      {6, typed("LON (DDD.MM)?", lon)},
      {8, "Grid square = " + square},
      {24, "< Press a key to continue >"},
  };
}

bool end_run(PtyTerminal& term, int way_out, const std::string& keys) {
  if (way_out == 0) {
    term.send(keys);
    std::optional<int> status = term.wait_for_exit();
    EXPECT_EQ(status, 0) << "ended by " << escaped(keys);
    return status == 0;
  }
  term.signal(way_out);
  bool ended = term.wait_until([&] { return term.exited(); });
  EXPECT_TRUE(ended) << "not ended by signal " << way_out;
  EXPECT_EQ(term.exit_signal(), way_out);
  return ended && term.exit_signal() == way_out;
}

}  // namespace talvoran::e2e
