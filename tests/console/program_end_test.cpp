// SPDX-License-Identifier: MIT
#include "console/program_end.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/line_check.h"
#include "console/output.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::row_trimmed;

TEST(ErrorReport, NamesTheMessageModuleAndStep) {
  struct Case {
    int number;
    ErrorLocation step;
    std::string text;
  } cases[] = {
      {error::kOverflow,
       {0x20, 9},
       "\r\nOverflow in line No line number in module BREMKO   at address 0020:0009\r\n"},
      {error::kInputPastEndOfFile,
       {0x30, 0xAB},
       "\r\nInput past end of file in line No line number in module BREMKO   at address "
       "0030:00AB\r\n"},
      {error::kIllegalFunctionCall,
       {0xFFFF, 0},
       "\r\nIllegal function call in line No line number "
       "in module BREMKO   at address FFFF:0000\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_report({c.number, {}}, c.step), c.text);
  EXPECT_EQ(error_report({error::kOverflow, {}}, {}).size(), 71u + 4u);
  EXPECT_EQ(error_report({error::kInputPastEndOfFile, {}}, {}).size(), 85u + 4u);
  // A location the error carries wins over the step that was running.
  EXPECT_NE(error_report({6, ErrorLocation{1, 2}}, {3, 4}).find("0001:0002"), std::string::npos);
}

TEST(RunToEnd, QuitLeavesTheScreenAndWaitsForNothing) {
  FakeConsole f;
  print_text(f.console, "menu");
  end_line(f.console);
  toggle_function_key_line(f.console.screen);
  EXPECT_EQ(run_to_end(f.console, [&] { end_program(); }), 0);
  EXPECT_TRUE(f.display.finished);
  EXPECT_EQ(row_trimmed(f.display.last, 1), "menu");
  EXPECT_EQ(row_trimmed(f.display.last, 25), "");  // function-key line switched off
  EXPECT_EQ(f.display.last.row, 2);
  EXPECT_EQ(f.keys.waits(), 0);
}

TEST(RunToEnd, BreakPrintsAtTheCursorThenWaitsForAFreshKey) {
  FakeConsole f;
  Console& c = f.console;
  c.screen.row = 7;
  f.keys.type("a");  // typed ahead: must not answer the key wait
  c.requests.break_requested = true;
  f.keys.idle();
  f.keys.type("b");
  f.keys.type("c");
  run_to_end(c, [&] { line_check(c, {}); });
  EXPECT_EQ(row_trimmed(f.display.last, 7), "*Break*");
  EXPECT_EQ(row_trimmed(f.display.last, 8), "Hit any key to return to system");
  EXPECT_EQ(f.display.last.row, 9);
  EXPECT_EQ(f.display.last.column, 1);
  EXPECT_EQ(c.key_queue.size(), 1u);  // the wait ended with b; c stays unread
}

// What ends the final key wait. Its settle is one wait of kKeyWaitSettle,
// which what comes (a key, a signal) may cut short: then it goes on for the
// time left, and the keys that came are thrown away. After it the wait
// sleeps with no deadline, and the control-key capture still runs.
TEST(RunToEnd, TheFinalKeyWaitIsEndedByTheFirstKeyAfterTheSettle) {
  using testing::ScriptedKeys;
  using Kind = InputEvent::Kind;
  const int settle = static_cast<int>(kKeyWaitSettle.count());
  struct Case {
    const char* name;
    void (*script)(ScriptedKeys&);  // after the break, before "b" and "c"
    std::vector<int> timeouts;      // of the waits
    std::string ended_by;
  } cases[] = {
      {"nothing during the settle", [](ScriptedKeys& k) { k.idle(); }, {settle}, "b"},
      {"a key during the settle is discarded",
       [](ScriptedKeys& k) {
         k.type("a");
         k.after(50);
         k.idle();
       },
       {settle, settle - 50},
       "b"},
      {"a signal during the settle",
       [](ScriptedKeys& k) {
         k.events({});
         k.after(40);
         k.events({});
         k.after(100);
         k.idle();
       },
       {settle, settle - 40, settle - 140},
       "b"},
      {"the break key does not end it",
       [](ScriptedKeys& k) {
         k.idle();
         k.idle();
         k.send(Kind::break_key);
       },
       {settle, kNoDeadline},
       "b"},
      {"the pause key does not end it",
       [](ScriptedKeys& k) {
         k.idle();
         k.send(Kind::pause_key);
         k.after(1000);
       },
       {settle, kNoDeadline},
       "b"},
      {"the echo key ends it",
       [](ScriptedKeys& k) {
         k.idle();
         k.press(named_key(NamedKey::print_screen, modifier::ctrl));
       },
       {settle},
       std::string{'\0', static_cast<char>(kPrintScreenCode)}},
  };
  for (const Case& k : cases) {
    FakeConsole f;
    Console& c = f.console;
    c.requests.break_requested = true;
    k.script(f.keys);
    f.keys.type("bc");
    run_to_end(c, [&] { line_check(c, {}); });
    ASSERT_FALSE(c.key_queue.empty()) << k.name;
    EXPECT_EQ(key_text(c.key_queue.front()), k.ended_by) << k.name;
    EXPECT_EQ(c.key_queue.size(), 1u) << k.name;
    EXPECT_EQ(f.keys.timeouts, k.timeouts) << k.name;
    EXPECT_EQ(row_trimmed(f.display.last, 2), "Hit any key to return to system") << k.name;
  }
}

TEST(RunToEnd, ErrorReportStartsOnANewRowAndLeavesAnEmptyRowBeforeTheKeyWait) {
  FakeConsole f;
  Console& c = f.console;
  c.screen.row = 5;
  print_text(c, "LAT  (DD.MM)? ");
  f.keys.idle();
  f.keys.type("k");
  run_to_end(c, [&] {
    c.step = {0x20, 4};
    raise_error(error::kInputPastEndOfFile);
  });
  const ScreenState& s = f.display.last;
  EXPECT_EQ(row_trimmed(s, 6),
            "Input past end of file in line No line number in module BREMKO   at address 0020");
  EXPECT_EQ(row_trimmed(s, 7), ":0004");
  EXPECT_EQ(row_trimmed(s, 8), "");
  EXPECT_EQ(row_trimmed(s, 9), "Hit any key to return to system");
}

TEST(RunToEnd, RedirectedEndsWriteTheTextsAndNeverWait) {
  for (auto [input, output] : {std::pair{false, true}, {true, false}, {false, false}}) {
    FakeConsole f(input, output);
    f.console.requests.break_requested = true;
    run_to_end(f.console, [&] { line_check(f.console, {}); });
    EXPECT_EQ(f.keys.waits(), 0) << input << output;
    if (!output) {
      EXPECT_EQ(f.output.text, "*Break*");
    }
  }
}

TEST(RedirectedOutput, WritesBytesWithCrLfAndCountsColumnsForTheFitRule) {
  FakeConsole f(true, false);
  Console& c = f.console;
  print_text(c, std::string(60, 'a'));
  print_text(c, std::string(20, 'b'));  // fits: column 81
  print_text(c, "");
  print_text(c, "c");  // does not fit: new line first
  end_line(c);
  print_char(c, 10);
  print_spaces(c, 82);
  print_char(c, 9);
  print_text(c, std::string(72, 'd'));  // tab counted to column 9: fits exactly
  std::string expected =
      std::string(60, 'a') + std::string(20, 'b') + "\r\nc\r\n\r\n  \t" + std::string(72, 'd');
  EXPECT_EQ(f.output.text, expected);
  EXPECT_EQ(c.output_column, 81);
  EXPECT_EQ(c.screen.row, 1);  // the screen is not written
  EXPECT_EQ(c.screen.column, 1);
}

}  // namespace
}  // namespace talvoran
