// SPDX-License-Identifier: MIT
#include "console/printer_echo.h"

#include <gtest/gtest.h>

#include <string>

#include "console/control_requests.h"
#include "console/keyboard.h"
#include "console/line_check.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/program_end.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::row_trimmed;
using S = std::string;

// The optional key goes in after the text, so a case can follow typed characters with a key that
// has no character of its own. An `extra` whose kind is unlisted presses nothing.
void type_line(FakeConsole& f, std::string_view keys, Key extra = {}) {
  f.keys.type(keys);
  if (extra.kind != Key::Kind::unlisted) f.keys.press(extra);
}

TEST(PrinterEcho, CopiesWhatIsPrintedWithLineEndsAsCrLf) {
  struct Case {
    const char* name;
    void (*print)(FakeConsole&);
    // The two expectations differ where a full row matters: the screen wraps at column 80 and the
    // printer gets a line end there, while a redirected output lets the text run on.
    S on_screen;        // the printer's bytes when standard output is the console
    // Emptiness is the marker for "same as `on_screen`", so a case whose redirected output prints
    // nothing cannot be expressed here.
    S redirected = {};  // when it is redirected; empty: the same
  } cases[] = {
      {"texts and line ends",
       [](FakeConsole& f) {
         print_text(f.console, "LAT/LON");
         end_line(f.console);
         end_line(f.console);
         print_number(f.console, 1.5f);
       },
       "LAT/LON\r\n\r\n 1.5 "},
      {"codes 13 and 10",
       [](FakeConsole& f) {
         // Either code alone ends the line, and the printer gets the full CR LF pair for each.
         print_text(f.console, "a");
         print_char(f.console, 13);
         print_text(f.console, "b");
         print_char(f.console, 10);
       },
       "a\r\nb\r\n"},
      {"a row filled to column 80 and ended",
       [](FakeConsole& f) {
         // Filling column 80 must not produce a line end by itself, or `end_line` would add a
         // second one and leave an empty line on paper.
         print_text(f.console, S(80, 'x'));
         end_line(f.console);
       },
       S(80, 'x') + "\r\n"},
      {"a character in the pending-wrap state",
       [](FakeConsole& f) {
         print_text(f.console, S(80, 'x'));
         print_char(f.console, 'y');
       },
       S(80, 'x') + "\r\ny", S(80, 'x') + "y"},
      {"an item longer than a row wraps",
       [](FakeConsole& f) { print_text(f.console, S(100, 'a')); }, S(80, 'a') + "\r\n" + S(20, 'a'),
       S(100, 'a')},
      {"the fit rule",
       [](FakeConsole& f) {
         // 60 + 30 columns exceed 80, so the second text moves whole to a new line, redirected or
         // not.
         print_text(f.console, S(60, 'a'));
         print_text(f.console, S(30, 'b'));
       },
       S(60, 'a') + "\r\n" + S(30, 'b')},
      {"a tab and spaces as blanks",
       [](FakeConsole& f) {
         // After "ab" the column is 3 and the tab runs to column 9, which is 6 blanks; the 3
         // spaces make 9.
         print_text(f.console, "ab");
         print_char(f.console, 9);
         print_spaces(f.console, 3);
         print_text(f.console, "c");
       },
       "ab" + S(9, ' ') + "c"},
      {"glyphs as their bytes",
       [](FakeConsole& f) {
         for (std::uint8_t code : {1, 27, 127, 255}) print_char(f.console, code);
       },
       "\x01\x1b\x7f\xff"},
      {"moves, colours, clearing and the bell print nothing",
       [](FakeConsole& f) {
         Console& c = f.console;
         print_text(c, "a");
         for (std::uint8_t code : {7, 11, 12, 28, 29, 30, 31}) print_char(c, code);
         set_color(c.screen, 0, 7);
         locate(c.screen, 5, 5);
         clear_screen(c.screen);
         ring_bell(c);
         print_text(c, "b");
       },
       "ab"},
      {"the function-key line is not copied",
       [](FakeConsole& f) {
         toggle_function_key_line(f.console.screen);
         clear_screen(f.console.screen);
         print_text(f.console, "x");
       },
       "x"},
      {"an edited line, copied once as Enter ends it",
       [](FakeConsole& f) {
         // Backspace leaves "abc", two lefts put the cursor on b, X overwrites it, and Y lands
         // after the c. The printer sees just the final "aXcY", none of the steps.
         type_line(f, "abcd\b", named_key(NamedKey::left, 0));
         type_line(f, "", named_key(NamedKey::left, 0));
         type_line(f, "X", named_key(NamedKey::right, 0));
         type_line(f, "\x12Y", named_key(NamedKey::end, 0));
         type_line(f, "\r");
         input_text(f.console, "P");
       },
       "P? aXcY\r\n"},
      {"an edited line past column 80 breaks where its rows do",
       [](FakeConsole& f) {
         // "P? " takes 3 columns, so 77 of the 90 characters fit in the first row and 13 go to the
         // next.
         type_line(f, S(90, 'q') + "\r");
         input_text(f.console, "P");
       },
       "P? " + S(77, 'q') + "\r\n" + S(13, 'q') + "\r\n", "P? " + S(90, 'q') + "\r\n"},
      {"a prompt that ends in column 80 puts the line on the next row",
       [](FakeConsole& f) {
         type_line(f, "7\r");
         input_number(f.console, S(78, 'p'));
       },
       S(78, 'p') + "? \r\n7\r\n", S(78, 'p') + "? 7\r\n"},
      {"a rejected line and its answer",
       [](FakeConsole& f) {
         // The x after the number gets the line rejected. The copy holds the rejected line, the
         // message, the repeated prompt and the accepted answer, in that order.
         type_line(f, "1 x\r5\r");
         input_number(f.console, "N");
       },
       "N? 1 x\r\n\r\nRedo from start\r\nN? 5\r\n"},
  };
  for (const Case& k : cases) {
    for (bool console_output : {true, false}) {
      FakeConsole f(true, console_output);
      // Set directly, so the cases don't depend on the echo key or on a line check.
      f.console.requests.printer_echo = true;
      k.print(f);
      const S& expected = console_output || k.redirected.empty() ? k.on_screen : k.redirected;
      EXPECT_EQ(f.printer.text, expected) << k.name << (console_output ? "" : ", redirected");
    }
  }
}

TEST(PrinterEcho, TheEchoKeySwitchesItAtTheNextCheck) {
  FakeConsole f;
  Console& c = f.console;
  const Key echo_key = named_key(NamedKey::print_screen, modifier::ctrl);
  print_text(c, "a");
  f.keys.press(echo_key);
  // The key press is acted on here, not when it arrives, so "a" stays off the paper and "b" is the
  // first text copied.
  line_check(c, {});
  print_text(c, "b");
  f.keys.press(echo_key);
  print_text(c, "c");  // the request waits for the next check
  line_check(c, {});
  print_text(c, "d");
  EXPECT_EQ(f.printer.text, "bc");
  // One write for each copied text, "b" and "c".
  EXPECT_EQ(f.printer.writes, 2);
}

TEST(PrinterEcho, APrinterFailureEndsTheRunWithItsReport) {
  struct Case {
    Printer::Status status;
    const char* message;
  } cases[] = {
      {Printer::Status::not_ready, "Device timeout"},
      {Printer::Status::out_of_paper, "Out of paper"},
      {Printer::Status::write_fault, "Device fault"},
      {Printer::Status::failed, "Device I/O error"},
  };
  for (const Case& k : cases) {
    FakeConsole f;
    Console& c = f.console;
    f.printer.status = k.status;
    // The idle wait lets the settle time of the final key wait pass; without it the "k" would be
    // thrown away as typed ahead.
    f.keys.idle();
    f.keys.type("k");
    c.requests.printer_echo = true;
    run_to_end(c, [&] {
      // This step's location, 0020:0002, is the one the report must name when the print after it
      // fails.
      line_check(c, {0x20, 2});
      print_text(c, "LAT/LON");
    });
    const ScreenState& s = f.display.last;
    // The text still reaches the screen although its copy fails.
    EXPECT_EQ(row_trimmed(s, 1), "LAT/LON") << k.message;
    // The report fits one row even with the longest message here: 16 characters plus 63 for the
    // rest is 79.
    EXPECT_EQ(row_trimmed(s, 2),
              S(k.message) + " in line No line number in module BREMKO   at address 0020:0002");
    EXPECT_EQ(row_trimmed(s, 4), "Hit any key to return to system") << k.message;
    EXPECT_TRUE(f.display.finished);
    EXPECT_EQ(f.printer.writes, 1) << k.message;  // the report is not sent to a failed printer
  }
}

}  // namespace
}  // namespace talvoran
