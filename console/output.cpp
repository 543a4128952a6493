#include "console/output.h"

#include <algorithm>
#include <string>

#include "console/number_text.h"
#include "console/printer_echo.h"

namespace talvoran {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// Writes one byte to a redirected output and keeps the fit rule's column:
// 1 after the codes 10 to 13, the next tab stop after a tab, else one more.
// What the byte prints is added to `echo` as the screen would print it: a
// tab as blanks, a line end as 13, 10, and nothing for the bell, the cursor
// moves and the clear.
void write_byte(Console& c, std::uint8_t code, std::string& echo) {
  if (code == 10 || code == 13) {
    c.devices.output.write(kNewLine);
    c.output_column = 1;
    echo += kNewLine;
    return;
  }
  char byte = static_cast<char>(code);
  c.devices.output.write(std::string_view(&byte, 1));
  if (code == 11 || code == 12) {
    c.output_column = 1;
  } else if (code == 9) {
    int stop = (c.output_column - 1) / 8 * 8 + 9;
    echo.append(static_cast<std::size_t>(stop - c.output_column), ' ');
    c.output_column = stop;
  } else {
    ++c.output_column;
    if (code != 7 && (code < 28 || code > 31)) echo.push_back(byte);
  }
}

// One printing operation: on the screen when standard output is the console,
// else as bytes; what it prints goes to the printer while the echo is on.
template <typename OnScreen, typename AsBytes>
void print(Console& c, OnScreen on_screen, AsBytes as_bytes) {
  std::string echo;
  if (c.output_is_console) {
    c.screen.echo = echo_on(c);
    on_screen(c.screen);
    c.screen.echo = false;
    echo.swap(c.screen.echoed);
  } else {
    as_bytes(echo);
  }
  copy_to_printer(c, echo);
}

}  // namespace

void print_char(Console& c, std::uint8_t code) {
  print(
      c, [&](ScreenState& s) { print_char(s, code); },
      [&](std::string& echo) { write_byte(c, code, echo); });
}

void print_symbol(Console& c, std::uint8_t code) {
  print(
      c, [&](ScreenState& s) { print_symbol(s, code); },
      [&](std::string& echo) { write_byte(c, code, echo); });
}

void print_text(Console& c, std::string_view text) {
  print(
      c, [&](ScreenState& s) { print_text(s, text); },
      [&](std::string& echo) {
        if (needs_new_line(c.output_column, text.size())) write_byte(c, 13, echo);
        for (char ch : text) write_byte(c, static_cast<std::uint8_t>(ch), echo);
      });
}

void print_spaces(Console& c, int n) {
  print(
      c, [&](ScreenState& s) { print_spaces(s, n); },
      [&](std::string& echo) {
        for (int k = std::max(n, 0) % kScreenWidth; k > 0; --k) write_byte(c, ' ', echo);
      });
}

void end_line(Console& c) {
  print(
      c, [](ScreenState& s) { end_line(s); }, [&](std::string& echo) { write_byte(c, 13, echo); });
}

// The bell belongs to the console, not to the output: it is counted on the
// screen model and sounded by the display, also when standard output is
// redirected (a bell byte there would be data).
void ring_bell(Console& c) {
  ring_bell(c.screen);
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
