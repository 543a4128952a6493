// SPDX-License-Identifier: MIT
#include "console/output.h"

#include <algorithm>
#include <cstring>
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

// Whether any byte of `word` (8 or 4 of them) is below 32: a byte that may
// perform a function.
template <typename Word>
constexpr bool any_control_byte(Word word) {
  constexpr Word kOnes = static_cast<Word>(0x0101010101010101);
  return ((word - 32 * kOnes) & ~word & 0x80 * kOnes) != 0;
}

// Copies n bytes to `to` a word at a time, the last word overlapping the one
// before it; false when one of them is below 32, and so may perform a
// function (the copy is then void).
inline bool copy_printable(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0;; i += 8) {
      if (i + 8 > n) i = n - 8;
      std::uint64_t word;
      std::memcpy(&word, from + i, 8);
      if (any_control_byte(word)) return false;
      std::memcpy(to + i, &word, 8);
      if (i + 8 == n) return true;
    }
  }
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + n - 4, 4);
    if (any_control_byte(first) || any_control_byte(last)) return false;
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
    return true;
  }
  unsigned below = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto code = static_cast<std::uint8_t>(from[i]);
    below |= code < 32;
    to[i] = static_cast<char>(code);
  }
  return below == 0;
}

// A line end on a redirected output: 13, 10, and column 1.
void write_line_end(Console& c, std::string* echo) {
  ByteSink& out = c.devices.output;
  char* to = out.room();
  to[0] = '\r';
  to[1] = '\n';
  out.added(2);
  c.output_column = 1;
  if (echo) echo->append(kNewLine);
}

// Each byte takes at most two bytes of room, so a piece of half the largest
// room always fits.
constexpr std::size_t kPiece = ByteSink::kLargestRoom / 2;

// write_bytes for any bytes, a piece at a time.
[[gnu::noinline]] void write_pieces(Console& c, std::string_view bytes, std::string* echo) {
  ByteSink& out = c.devices.output;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  int column = c.output_column;
  while (p < end) {
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - p), kPiece);
    char* const first = out.room();
    // Text is mostly printable: copied as it is, it moves the column by its
    // length.
    if (copy_printable(first, p, n)) {
      if (echo) echo->append(p, n);
      out.added(n);
      column += static_cast<int>(n);
      p += n;
      continue;
    }
    char* to = first;
    for (const char* const stop = p + n; p < stop;) {
      char code = *p++;
      if (!performs_function(static_cast<std::uint8_t>(code))) {
        *to++ = code;
        if (echo) echo->push_back(code);
        ++column;
      } else if (code == 10 || code == 13) {
        *to++ = '\r';
        *to++ = '\n';
        if (echo) echo->append(kNewLine);
        column = 1;
      } else {
        *to++ = code;
        if (code == 11 || code == 12) {
          column = 1;
        } else if (code == 9) {
          int tab_stop = (column - 1) / 8 * 8 + 9;
          if (echo) echo->append(static_cast<std::size_t>(tab_stop - column), ' ');
          column = tab_stop;
        } else {
          ++column;  // 7 and 28 to 31 print nothing
        }
      }
    }
    out.added(static_cast<std::size_t>(to - first));
  }
  c.output_column = column;
}

// Writes bytes to a redirected output, built in place in the sink's buffer,
// and keeps the fit rule's column: 1 after the codes 10 to 13, the next tab
// stop after a tab, else one more. The codes 10 and 13 go out as 13, 10.
// When `echo` is given, what the bytes print is added to it as the screen
// would print it: a tab as blanks, a line end as 13, 10, and nothing for the
// bell, the cursor moves and the clear. Inline for the usual item: short,
// printable, and not for the printer.
inline void write_bytes(Console& c, std::string_view bytes, std::string* echo) {
  std::size_t n = bytes.size();
  if (echo == nullptr && n <= kPiece && copy_printable(c.devices.output.room(), bytes.data(), n)) {
    c.devices.output.added(n);
    c.output_column += static_cast<int>(n);
    return;
  }
  write_pieces(c, bytes, echo);
}

// One printing operation: on the screen when standard output is the console,
// else as bytes; what it prints goes to the printer while the echo is on.
template <typename OnScreen, typename AsBytes>
void print(Console& c, OnScreen on_screen, AsBytes as_bytes) {
  ++c.work_done;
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
        if (needs_new_line(c.output_column, text.size())) write_line_end(c, echo);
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
      c, [](ScreenState& s) { end_line(s); }, [&](std::string* echo) { write_line_end(c, echo); });
}

// The bell belongs to the console, not to the output: it is counted on the
// screen model and sounded by the display, also when standard output is
// redirected (a bell byte there would be data).
void ring_bell(Console& c) {
  ++c.work_done;
  ring_bell(c.screen);
}

void print_number(Console& c, float x) {
  char text[kNumberTextRoom];
  std::size_t n = write_number_text(x, text);
  text[n++] = ' ';
  print_text(c, std::string_view(text, n));
}

void write_end_text(Console& c, std::string_view text) {
  ++c.work_done;
  if (c.output_is_console) {
    write_end_text(c.screen, text);
  } else {
    c.devices.output.write(text);
  }
}

}  // namespace talvoran
