#include "console/output.h"

#include <algorithm>
#include <string>

#include "console/number_text.h"

namespace talvoran {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// Writes bytes to a redirected output, a run at a time, and keeps the fit
// rule's column: 1 after the codes 10 to 13, the next tab stop after a tab,
// else one more. The codes 10 and 13 go out as 13, 10.
void write_bytes(Console& c, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  int column = c.output_column;
  for (;;) {
    // A run of bytes that each take one column.
    const char* run = p;
    while (p < end && static_cast<std::uint8_t>(*p - 9) > 4) ++p;
    if (p > run) c.devices.output.write(std::string_view(run, static_cast<std::size_t>(p - run)));
    column += static_cast<int>(p - run);
    if (p == end) break;
    char code = *p++;
    if (code == 10 || code == 13) {
      c.devices.output.write(kNewLine);
      column = 1;
    } else {
      c.devices.output.write(std::string_view(&code, 1));
      column = code == 9 ? (column - 1) / 8 * 8 + 9 : 1;  // 11 and 12 go to column 1
    }
  }
  c.output_column = column;
}

void write_byte(Console& c, std::uint8_t code) {
  char byte = static_cast<char>(code);
  write_bytes(c, std::string_view(&byte, 1));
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
  write_bytes(c, text);
}

void print_spaces(Console& c, int n) {
  if (c.output_is_console) {
    print_spaces(c.screen, n);
    return;
  }
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  static_assert(kBlanks.size() == kScreenWidth);
  write_bytes(c, kBlanks.substr(0, static_cast<std::size_t>(std::max(n, 0) % kScreenWidth)));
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
