#include "console/output.h"

#include <algorithm>
#include <string>

#include "console/number_text.h"

namespace talvoran {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// Writes one byte to a redirected output and keeps the fit rule's column:
// 1 after the codes 10 to 13, the next tab stop after a tab, else one more.
void write_byte(Console& c, std::uint8_t code) {
  if (code == 10 || code == 13) {
    c.devices.output.write(kNewLine);
    c.output_column = 1;
    return;
  }
  char byte = static_cast<char>(code);
  c.devices.output.write(std::string_view(&byte, 1));
  if (code == 11 || code == 12) {
    c.output_column = 1;
  } else if (code == 9) {
    c.output_column = (c.output_column - 1) / 8 * 8 + 9;
  } else {
    ++c.output_column;
  }
}

}  // namespace

void print_char(Console& c, std::uint8_t code) {
  if (c.output_is_console) {
    print_char(c.screen, code);
  } else {
    write_byte(c, code);
  }
}

void print_symbol(Console& c, std::uint8_t code) {
  if (c.output_is_console) {
    print_symbol(c.screen, code);
  } else {
    write_byte(c, code);
  }
}

void print_text(Console& c, std::string_view text) {
  if (c.output_is_console) {
    print_text(c.screen, text);
    return;
  }
  if (needs_new_line(c.output_column, text.size())) end_line(c);
  for (char ch : text) write_byte(c, static_cast<std::uint8_t>(ch));
}

void print_spaces(Console& c, int n) {
  if (c.output_is_console) {
    print_spaces(c.screen, n);
    return;
  }
  for (int k = std::max(n, 0) % kScreenWidth; k > 0; --k) write_byte(c, ' ');
}

void end_line(Console& c) {
  if (c.output_is_console) {
    end_line(c.screen);
  } else {
    write_byte(c, 13);
  }
}

// A redirected output has no console bell: a bell byte there would be data.
void ring_bell(Console& c) {
  if (c.output_is_console) ring_bell(c.screen);
}

void print_number(Console& c, float x) { print_text(c, format_number(x) + ' '); }

void write_end_text(Console& c, std::string_view text) {
  if (c.output_is_console) {
    write_end_text(c.screen, text);
  } else {
    c.devices.output.write(text);
  }
}

}  // namespace talvoran
