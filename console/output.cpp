// SPDX-License-Identifier: MIT
#include "console/output.h"

#include <algorithm>
#include <string>

#include "console/number_text.h"
#include "console/printer_echo.h"

namespace talvoran {
namespace {

constexpr std::string_view kNewLine = "\r\n";

// The codes that print_char performs as a function rather than printing:
// 7, 9 to 13 and 28 to 31.
constexpr std::uint32_t kFunctionCodes = 1u << 7 | 0x1Fu << 9 | 0xFu << 28;
bool performs_function(std::uint8_t code) {
  return code < 32 && (kFunctionCodes >> code & 1) != 0;
}

// Writes bytes to a redirected output, a run at a time, and keeps the fit
// rule's column: 1 after the codes 10 to 13, the next tab stop after a tab,
// else one more. The codes 10 and 13 go out as 13, 10. When `echo` is given,
// what the bytes print is added to it as the screen would print it: a tab as
// blanks, a line end as 13, 10, and nothing for the bell, the cursor moves
// and the clear.
void write_bytes(Console& c, std::string_view bytes, std::string* echo) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  int column = c.output_column;
  for (;;) {
    // A run of bytes that each take one column and print as themselves.
    const char* run = p;
    while (p < end && !performs_function(static_cast<std::uint8_t>(*p))) ++p;
    if (p > run) {
      std::string_view printed(run, static_cast<std::size_t>(p - run));
      c.devices.output.write(printed);
      if (echo) echo->append(printed);
      column += static_cast<int>(printed.size());
    }
    if (p == end) break;
    char code = *p++;
    if (code == 10 || code == 13) {
      c.devices.output.write(kNewLine);
      if (echo) echo->append(kNewLine);
      column = 1;
      continue;
    }
    c.devices.output.write(std::string_view(&code, 1));
    if (code == 11 || code == 12) {
      column = 1;
    } else if (code == 9) {
      int stop = (column - 1) / 8 * 8 + 9;
      if (echo) echo->append(static_cast<std::size_t>(stop - column), ' ');
      column = stop;
    } else {
      ++column;  // 7 and 28 to 31 print nothing
    }
  }
  c.output_column = column;
}

// One printing operation: on the screen when standard output is the console,
// else as bytes; what it prints goes to the printer while the echo is on.
template <typename OnScreen, typename AsBytes>
void print(Console& c, OnScreen on_screen, AsBytes as_bytes) {
  c.only_looking = false;
  if (!echo_on(c)) {
    if (c.output_is_console) {
      on_screen(c.screen);
    } else {
      as_bytes(nullptr);
    }
    return;
  }
  std::string echo;
  if (c.output_is_console) {
    c.screen.echo = true;
    on_screen(c.screen);
    c.screen.echo = false;
    echo.swap(c.screen.echoed);
  } else {
    as_bytes(&echo);
  }
  copy_to_printer(c, echo);
}

// One byte as a run of one.
void write_byte(Console& c, std::uint8_t code, std::string* echo) {
  char byte = static_cast<char>(code);
  write_bytes(c, std::string_view(&byte, 1), echo);
}

}  // namespace

void print_char(Console& c, std::uint8_t code) {
  print(
      c, [&](ScreenState& s) { print_char(s, code); },
      [&](std::string* echo) { write_byte(c, code, echo); });
}

void print_symbol(Console& c, std::uint8_t code) {
  print(
      c, [&](ScreenState& s) { print_symbol(s, code); },
      [&](std::string* echo) { write_byte(c, code, echo); });
}

void print_chars(Console& c, std::string_view bytes) {
  print(
      c,
      [&](ScreenState& s) {
        for (char ch : bytes) print_char(s, static_cast<std::uint8_t>(ch));
      },
      [&](std::string* echo) { write_bytes(c, bytes, echo); });
}

void print_symbols(Console& c, std::string_view bytes) {
  print(
      c,
      [&](ScreenState& s) {
        for (char ch : bytes) print_symbol(s, static_cast<std::uint8_t>(ch));
      },
      [&](std::string* echo) { write_bytes(c, bytes, echo); });
}

void print_text(Console& c, std::string_view text) {
  print(
      c, [&](ScreenState& s) { print_text(s, text); },
      [&](std::string* echo) {
        if (needs_new_line(c.output_column, text.size())) write_bytes(c, "\r", echo);
        write_bytes(c, text, echo);
      });
}

void print_spaces(Console& c, int n) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  static_assert(kBlanks.size() == kScreenWidth);
  print(
      c, [&](ScreenState& s) { print_spaces(s, n); },
      [&](std::string* echo) {
        write_bytes(c, kBlanks.substr(0, static_cast<std::size_t>(std::max(n, 0) % kScreenWidth)),
                    echo);
      });
}

void end_line(Console& c) {
  print(
      c, [](ScreenState& s) { end_line(s); },
      [&](std::string* echo) {
        c.devices.output.write(kNewLine);
        c.output_column = 1;
        if (echo) echo->append(kNewLine);
      });
}

// The bell belongs to the console, not to the output: it is counted on the
// screen model and sounded by the display, also when standard output is
// redirected (a bell byte there would be data).
void ring_bell(Console& c) {
  c.only_looking = false;
  ring_bell(c.screen);
}

void print_number(Console& c, float x) {
  print_text(c, format_number(x) + ' ');
}

void write_end_text(Console& c, std::string_view text) {
  c.only_looking = false;
  if (c.output_is_console) {
    write_end_text(c.screen, text);
  } else {
    c.devices.output.write(text);
  }
}

}  // namespace talvoran
