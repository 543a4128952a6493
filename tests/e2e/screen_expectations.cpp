// SPDX-License-Identifier: MIT
#include "screen_expectations.h"

#include <algorithm>

namespace talvoran::e2e {

std::string screen_mismatch(const PtyTerminal& term, const std::vector<Row>& rows) {
  std::string out;
  int last_row = std::min(term.rows(), 25), last_column = std::min(term.columns(), 80);
  for (int r = 1; r <= last_row; ++r) {
    std::string want;
    for (const Row& row : rows) {
      if (row.row == r) want = row.text;
    }
    want.erase(want.find_last_not_of(' ') + 1);
    std::string got = term.text(r, 1, last_column);
    got.erase(got.find_last_not_of(' ') + 1);
    if (got != want)
      out += "row " + std::to_string(r) + ": want \"" + want + "\", got \"" + got + "\"\n";
  }
  return out;
}

std::function<bool()> showing(const PtyTerminal& term, const std::vector<Row>& rows) {
  return [&term, rows] { return screen_mismatch(term, rows).empty(); };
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
  return term.wait_until(showing(term, kMenuRows));
}

bool key_wait_holds(PtyTerminal& term) {
  return !term.wait_for_exit(400ms) && !term.exited();
}

}  // namespace talvoran::e2e
