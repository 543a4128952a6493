// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "console/output.h"
#include "console/program_end.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::row_trimmed;
using NK = NamedKey;

Key nk(NK key, unsigned mods = 0) {
  return named_key(key, mods);
}

// A key script: bytes typed one key at a time, named keys, and pauses in
// which the display is brought up to date (so its last screen shows the
// editor waiting).
struct Script {
  FakeConsole& f;
  Script& type(std::string_view bytes) {
    f.keys.type(bytes);
    return *this;
  }
  Script& press(Key k) {
    f.keys.press(k);
    return *this;
  }
  Script& wait() {
    f.keys.idle();
    return *this;
  }
};

struct Edited {
  std::string text;
  ScreenState before_enter;  // the screen while the editor waited for Enter
  ScreenState after;
};

// Prints "P? " on row `row`, edits one line from the script and Enter.
Edited edit(FakeConsole& f, int row, void (*keys)(Script&)) {
  f.console.screen.row = row;
  print_text(f.console, "P? ");
  Script s{f};
  keys(s);
  s.wait().type("\r");
  std::string text = edit_line(f.console);
  return {text, f.display.last, f.console.screen};
}

TEST(LineEditor, KeysEditTheText) {
  struct Case {
    const char* name;
    void (*keys)(Script&);
    std::string text;
  } cases[] = {
      {"typing", [](Script& s) { s.type("abc"); }, "abc"},
      {"insert in the middle",
       [](Script& s) {
         s.type("abcd").press(nk(NK::left)).press(nk(NK::left)).press(nk(NK::insert)).type("XY");
       },
       "abXYcd"},
      {"overtype after Home", [](Script& s) { s.type("abcd").press(nk(NK::home)).type("XY"); },
       "XYcd"},
      {"Home clears insert",
       [](Script& s) { s.type("abcd").press(nk(NK::insert)).press(nk(NK::home)).type("X"); },
       "Xbcd"},
      {"Ctrl+R toggles insert", [](Script& s) { s.type("ab\x0b\x12Z"); }, "Zab"},
      {"Ins twice is overtype again",
       [](Script& s) { s.type("ab\x0b").press(nk(NK::insert)).press(nk(NK::insert)).type("Z"); },
       "Zb"},
      {"Backspace", [](Script& s) { s.type("abc\b"); }, "ab"},
      {"Backspace at index 0", [](Script& s) { s.type("abc").press(nk(NK::home)).type("\b"); },
       "bc"},
      {"Backspace on an empty line", [](Script& s) { s.type("\b\bq"); }, "q"},
      {"Del",
       [](Script& s) { s.type("abc").press(nk(NK::left)).press(nk(NK::left)).press(nk(NK::del)); },
       "ac"},
      {"Del at the end", [](Script& s) { s.type("abc").press(nk(NK::del)); }, "abc"},
      {"Right at the end types a blank", [](Script& s) { s.type("ab").press(nk(NK::right)); },
       "ab "},
      {"Right moves over text",
       [](Script& s) {
         s.type(
             "ab\x0b\x1c"
             "X");
       },
       "aX"},
      {"Tab at index 3", [](Script& s) { s.type("abc\t"); }, "abc     "},
      {"Tab at index 8", [](Script& s) { s.type("abcdefgh\t|"); }, "abcdefgh        |"},
      {"Tab overwrites in overtype",
       [](Script& s) { s.type("abcdefghij").press(nk(NK::home)).type("\t"); }, "        ij"},
      {"Esc",
       [](Script& s) {
         s.type(
             "abc\x1b"
             "d");
       },
       "d"},
      {"Ctrl+U", [](Script& s) { s.type("abc\x15"); }, ""},
      {"Ctrl+End",
       [](Script& s) { s.type("abcdef\x0b\x1c\x1c").press(nk(NK::end, modifier::ctrl)); }, "ab"},
      {"Ctrl+E", [](Script& s) { s.type("abcdef\x0b\x1c\x1c\x05"); }, "ab"},
      {"End", [](Script& s) { s.type("abcd").press(nk(NK::home)).press(nk(NK::end)).type("X"); },
       "abcdX"},
      {"Ctrl+N",
       [](Script& s) {
         s.type(
             "abcd\x0b\x0e"
             "X");
       },
       "abcdX"},
      {"Ctrl+Right",
       [](Script& s) { s.type("foo bar-baz\x0b").press(nk(NK::right, modifier::ctrl)).type("X"); },
       "foo Xar-baz"},
      {"Ctrl+Right from a separator",
       [](Script& s) {
         s.type(
             "a-- b\x0b\x1c\x06"
             "X");
       },
       "a-- X"},
      {"Ctrl+Left",
       [](Script& s) { s.type("foo bar-baz").press(nk(NK::left, modifier::ctrl)).type("Q"); },
       "foo bar-Qaz"},
      {"Ctrl+B over separators",
       [](Script& s) {
         s.type(
             "foo bar  \x02\x02"
             "X");
       },
       "Xoo bar  "},
      {"Ctrl+J does nothing but clear insert",
       [](Script& s) {
         s.type(
             "ab\x0b\x12\n"
             "X");
       },
       "Xb"},
      {"control characters are typed",
       [](Script& s) { s.type("\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"); },
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
      {"high bytes are typed", [](Script& s) { s.type("\x7f\xfe\xff"); }, "\x7f\xfe\xff"},
      {"refused and silent keys change nothing",
       [](Script& s) {
         s.type("ab")
             .press(nk(NK::up))
             .press(nk(NK::f1))
             .press(nk(NK::f3, modifier::alt))
             .type("\x07\x0c\x1e\x1f");
       },
       "ab"},
  };
  for (const Case& c : cases) {
    FakeConsole f;
    EXPECT_EQ(edit(f, 3, c.keys).text, c.text) << c.name;
  }
}

// Keys as named keys or as the control characters typed for them.
struct KeyPress {
  const char* name;
  Key key;
};
KeyPress ch(const char* name, std::uint8_t byte) {
  return {name, character_key(byte)};
}
KeyPress sp(const char* name, NK key, unsigned mods = 0) {
  return {name, nk(key, mods)};
}

// Edits "abcdefgh" with the cursor on the c, in insert or overtype mode,
// presses the key, and gives the screen while the editor waits after it.
ScreenState after_key(FakeConsole& f, bool insert, Key key) {
  f.console.screen.row = 3;
  f.keys.type("abcdefgh\x0b\x1c\x1c");
  if (insert) f.keys.press(nk(NK::insert));
  f.keys.press(key);
  f.keys.idle();
  f.keys.type("\r");
  edit_line(f.console);
  return f.display.last;
}

// The insert-flag column of the key table; the cursor shape at the next wait
// shows the flag. (Enter and the break end the line, and the flag with it.)
TEST(LineEditor, KeysThatClearTheInsertFlagAndKeysThatKeepIt) {
  const KeyPress clearing[] = {
      sp("Left", NK::left),
      ch("Ctrl+]", 29),
      sp("Right", NK::right),
      ch("Ctrl+\\", 28),
      sp("Home", NK::home),
      ch("Ctrl+K", 11),
      sp("End", NK::end),
      ch("Ctrl+N", 14),
      sp("Ctrl+Left", NK::left, modifier::ctrl),
      ch("Ctrl+B", 2),
      sp("Ctrl+Right", NK::right, modifier::ctrl),
      ch("Ctrl+F", 6),
      sp("Ctrl+End", NK::end, modifier::ctrl),
      ch("Ctrl+E", 5),
      ch("Esc", 27),
      ch("Ctrl+U", 21),
      ch("Ctrl+J", 10),
  };
  const KeyPress keeping[] = {
      ch("typing", 'z'), ch("Backspace", 8), sp("Del", NK::del),
      ch("Tab", 9),      ch("Ctrl+T", 20),   sp("Up", NK::up),
      ch("Ctrl+G", 7),   sp("F1", NK::f1),   sp("Ctrl+PrtSc", NK::print_screen, modifier::ctrl),
  };
  for (bool insert : {true, false}) {
    for (const KeyPress& k : clearing) {
      FakeConsole f;
      EXPECT_EQ(after_key(f, insert, k.key).cursor_shape, CursorShape::normal) << k.name;
    }
    for (const KeyPress& k : keeping) {
      FakeConsole f;
      EXPECT_EQ(after_key(f, insert, k.key).cursor_shape,
                insert ? CursorShape::insert : CursorShape::normal)
          << k.name << (insert ? " in insert mode" : " in overtype mode");
    }
  }
}

TEST(LineEditor, RefusedKeysRingTheBellAndFunctionKeysAreSilent) {
  std::vector<KeyPress> silent = {ch("253", 253), {"a key without a code", Key{}}};
  for (int n = 0; n < 12; ++n) silent.push_back({"F1 to F12", nk(static_cast<NK>(n))});
  const KeyPress ringing[] = {
      sp("Up", NK::up),
      sp("Down", NK::down),
      sp("PgUp", NK::page_up),
      sp("PgDn", NK::page_down),
      sp("Shift+F1", NK::f1, modifier::shift),
      sp("Ctrl+F12", NK::f12, modifier::ctrl),
      sp("Alt+F3", NK::f3, modifier::alt),
      sp("Ctrl+Home", NK::home, modifier::ctrl),
      sp("Ctrl+PgUp", NK::page_up, modifier::ctrl),
      sp("Shift+Tab", NK::tab, modifier::shift),
      sp("Ctrl+PrtSc", NK::print_screen, modifier::ctrl),
      {"Ctrl+2", kCtrl2Key},
      {"Alt+Q", alt_character_key('q')},
      {"Alt+1", alt_character_key('1')},
      ch("7", 7),
      ch("12", 12),
      ch("30", 30),
      ch("31", 31),
  };
  for (const auto& [keys, bells] : {std::pair{std::span<const KeyPress>(silent), 0u},
                                    std::pair{std::span<const KeyPress>(ringing), 1u}}) {
    for (const KeyPress& k : keys) {
      FakeConsole f;
      f.keys.type("ab");
      f.keys.press(k.key);
      f.keys.type("\r");
      EXPECT_EQ(edit_line(f.console), "ab") << k.name;
      EXPECT_EQ(f.console.screen.bells, bells) << k.name;
    }
  }
}

TEST(LineEditor, EchoAndRedrawShowTheTextWithTheCursorOnItsCell) {
  FakeConsole f;
  Edited e = edit(f, 3, [](Script& s) {
    s.type("abcdef").press(nk(NK::left)).press(nk(NK::left)).press(nk(NK::left)).type("\b\b");
  });
  EXPECT_EQ(e.text, "adef");
  EXPECT_EQ(row_trimmed(e.before_enter, 3), "P? adef");
  EXPECT_TRUE(e.before_enter.cursor_visible);
  EXPECT_EQ(e.before_enter.column, 5);  // on the d
  EXPECT_EQ(e.after.column, 5);         // Enter returns the cursor to that cell
  EXPECT_FALSE(e.after.cursor_visible);
}

TEST(LineEditor, InsertModeShowsTheInsertCursor) {
  FakeConsole f;
  Edited e = edit(f, 3, [](Script& s) { s.type("a").press(nk(NK::insert)); });
  EXPECT_EQ(e.before_enter.cursor_shape, CursorShape::insert);
  FakeConsole g;
  EXPECT_EQ(edit(g, 3, [](Script& s) { s.type("a"); }).before_enter.cursor_shape,
            CursorShape::normal);
}

TEST(LineEditor, EscBlanksTheOldTextAndKeepsThePrompt) {
  FakeConsole f;
  Edited e = edit(f, 3, [](Script& s) { s.type("abcdef\x1b"); });
  EXPECT_EQ(row_trimmed(e.before_enter, 3), "P?");
  EXPECT_EQ(e.before_enter.column, 4);
}

TEST(LineEditor, ALineWrapsAtColumn80AndStaysEditable) {
  FakeConsole f;
  Edited e = edit(f, 5, [](Script& s) {
    s.type(std::string(77, 'a'));  // fills row 5 to column 80
    s.wait();
  });
  EXPECT_EQ(e.before_enter.row, 6);  // the right-edge rule: never left in column 81
  EXPECT_EQ(e.before_enter.column, 1);

  FakeConsole g;
  e = edit(g, 5, [](Script& s) { s.type(std::string(80, 'b')).press(nk(NK::home)); });
  EXPECT_EQ(e.before_enter.row, 5);
  EXPECT_EQ(e.before_enter.column, 4);
  EXPECT_EQ(row_trimmed(e.after, 6), "bbb");
  // Enter with the cursor on the first row: output goes on below that row.
  EXPECT_EQ(e.after.row, 5);
  end_line(g.console);
  EXPECT_EQ(g.console.screen.row, 6);
}

// The right-edge rule prints the byte at the cursor index again: when a step
// to the right ends on the first cell of the next row, that cell shows the
// byte that begins the row; at the end of the text it shows a blank.
TEST(LineEditor, AStepOverTheRightEdgeShowsTheByteThatBeginsTheNextRow) {
  struct Case {
    const char* name;
    void (*keys)(Script&);
    const char* next_row;  // row 6, from column 1, as the editor waits
  } cases[] = {
      {"Right from Home",
       [](Script& s) {
         s.type(std::string(77, 'x') + "abc").press(nk(NK::home));
         for (int i = 0; i < 77; ++i) s.press(nk(NK::right));
       },
       "abc"},
      {"Ctrl+Right to a word",
       [](Script& s) {
         s.type(std::string(76, 'x') + " abc")
             .press(nk(NK::home))
             .press(nk(NK::right, modifier::ctrl));
       },
       "abc"},
      {"typing up to column 80", [](Script& s) { s.type(std::string(77, 'x')); }, ""},
  };
  for (const Case& c : cases) {
    FakeConsole f;
    Edited e = edit(f, 5, c.keys);
    EXPECT_EQ(row_trimmed(e.before_enter, 6), c.next_row) << c.name;
    EXPECT_EQ(e.before_enter.row, 6) << c.name;
    EXPECT_EQ(e.before_enter.column, 1) << c.name;
  }
}

TEST(LineEditor, ALineOnTheBottomRowScrollsTheWindowAndCanBeEditedBack) {
  FakeConsole f;
  Edited e =
      edit(f, 24, [](Script& s) { s.type(std::string(90, 'c')).press(nk(NK::home)).type("X"); });
  EXPECT_EQ(e.text, "X" + std::string(89, 'c'));
  EXPECT_EQ(f.console.screen.window_scrolls, 1u);
  EXPECT_EQ(row_trimmed(e.after, 23), "P? X" + std::string(76, 'c'));
  EXPECT_EQ(row_trimmed(e.after, 24), std::string(13, 'c'));
  EXPECT_EQ(e.after.row, 23);
  EXPECT_EQ(e.after.column, 5);
}

// The text ends in column 80 of row 24 with the cursor earlier in it: Enter
// carries the cursor to the end, which scrolls the text window, and brings
// it back to its cell, now one row up.
TEST(LineEditor, EnterThatScrollsTheWindowReturnsToTheCellOneRowUp) {
  FakeConsole f;
  Edited e = edit(f, 24, [](Script& s) {
    s.type(std::string(76, 'c')).press(nk(NK::home)).press(nk(NK::insert)).type("X");
  });
  EXPECT_EQ(e.before_enter.row, 24);
  EXPECT_EQ(e.before_enter.column, 5);
  EXPECT_EQ(f.console.screen.window_scrolls, 1u);  // made by Enter
  EXPECT_EQ(row_trimmed(e.after, 23), "P? X" + std::string(76, 'c'));
  EXPECT_EQ(e.after.row, 23);
  EXPECT_EQ(e.after.column, 5);
}

TEST(LineEditor, FullLineRefusesBytesAsAWholeWithOneBell) {
  FakeConsole f;
  Edited e = edit(f, 3, [](Script& s) {
    for (int i = 0; i < 256; ++i) s.type("z").wait();
  });
  EXPECT_EQ(e.text, std::string(255, 'z'));
  EXPECT_EQ(f.console.screen.bells, 1u);

  // A burst comes in groups of 16: the group that would pass 255 is refused
  // whole, and the smaller group after it still fits.
  FakeConsole g;
  e = edit(g, 3, [](Script& s) { s.type(std::string(260, 'y')); });
  EXPECT_EQ(e.text.size(), 244u);
  EXPECT_EQ(g.console.screen.bells, 1u);

  FakeConsole h;
  e = edit(h, 3, [](Script& s) { s.type(std::string(250, 'x')).press(nk(NK::home)).type("\t"); });
  EXPECT_EQ(e.text.size(), 250u);  // overtype: index 0 plus 8 fits
  FakeConsole k;
  e = edit(k, 3, [](Script& s) { s.type(std::string(250, 'x')).press(nk(NK::insert)).type("\t"); });
  EXPECT_EQ(e.text.size(), 250u);  // insert: 250 + 6 does not
  EXPECT_EQ(k.console.screen.bells, 1u);
}

TEST(LineEditor, ABurstIsPutInWithOneRedrawPerGroup) {
  // Inserting before "XY" redraws the tail once per group of 16, which the
  // bytes of a redirected output show.
  FakeConsole f(true, false);
  f.keys.type("XY\x1d\x1d\x12");
  f.keys.idle();
  f.keys.idle();
  for (char ch : std::string(40, 'p'))
    f.keys.batches.back().push_back(f.keys.key(character_key(ch)));
  f.keys.type("\r");
  EXPECT_EQ(edit_line(f.console), std::string(40, 'p') + "XY");
  std::string group = std::string(16, 'p') + "XY";
  EXPECT_EQ(f.output.text, "XY" + group + group + std::string(8, 'p') + "XY" + "XY");
}

TEST(LineEditor, CtrlTSwitchesTheFunctionKeyLine) {
  FakeConsole f;
  Edited e = edit(f, 3, [](Script& s) { s.type("ab\x14"); });
  EXPECT_EQ(e.text, "ab");
  EXPECT_TRUE(e.after.function_key_line_on);
  EXPECT_EQ(row_trimmed(e.after, 25).substr(0, 3), "1  ");
}

// Edits a line inside a whole run, so that a break prints its text; nothing
// answers the key wait that follows.
void edit_until_the_run_ends(FakeConsole& f) {
  f.keys.ends = true;
  run_to_end(f.console, [&] {
    edit_line(f.console);
    ADD_FAILURE() << "the line ended without a break";
  });
}

TEST(LineEditor, CtrlCBreaksAfterTheText) {
  FakeConsole f;
  f.console.screen.row = 3;
  print_text(f.console, "P? ");
  f.keys.type("abc");
  f.keys.press(nk(NK::home));
  f.keys.type("\x03");
  edit_until_the_run_ends(f);
  EXPECT_EQ(row_trimmed(f.console.screen, 3), "P? abc*Break*");
}

TEST(LineEditor, TheBreakKeyIsTakenAtOnceWhereTheCursorStands) {
  FakeConsole f;
  f.console.screen.row = 3;
  f.keys.type("abc");
  f.keys.press(nk(NK::home));
  f.keys.idle();
  f.keys.send(InputEvent::Kind::break_key);
  edit_until_the_run_ends(f);
  EXPECT_EQ(row_trimmed(f.console.screen, 3), "*Break*");
}

TEST(LineEditor, EndOfRedirectedInputInsideALineRaisesError62AtTheEndOfTheText) {
  FakeConsole f(false, true);
  f.console.screen.row = 3;
  f.keys.type("abc\x0b");
  f.keys.ends = true;
  try {
    edit_line(f.console);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, error::kInputPastEndOfFile);
  }
  EXPECT_EQ(f.console.screen.column, 4);
}

TEST(LineEditor, RedirectedOutputGetsTheEchoAndRedrawsAsBytes) {
  FakeConsole f(false, false);
  f.keys.type(
      "ab\bc\x0b"
      "X\r");
  print_text(f.console, "P? ");
  EXPECT_EQ(edit_line(f.console), "Xc");
  // Backspace blanks the lost cell; Home moves without output; X overwrites.
  EXPECT_EQ(f.output.text, "P? ab cXcc");  // Enter carries the cursor over the c
  EXPECT_EQ(f.console.screen.row, 1);
  EXPECT_EQ(f.console.screen.column, 1);
}

// The bell is the console's, not text: with standard output redirected it
// goes to the display (which sounds it on the keyboard's terminal), and
// nothing of it to the output.
TEST(LineEditor, WithOutputRedirectedARefusedKeyRingsTheDisplaysBellNotTheOutput) {
  FakeConsole f(true, false);
  f.keys.type("a");
  f.keys.press(nk(NK::up));
  f.keys.idle();
  f.keys.type("\r");
  EXPECT_EQ(edit_line(f.console), "a");
  EXPECT_EQ(f.output.text, "a");
  EXPECT_EQ(f.display.last.bells, 1u);
}

TEST(PromptedInput, RejectedLinesAreAnsweredAndThePromptComesAgain) {
  FakeConsole f;
  Console& c = f.console;
  c.screen.row = 5;
  f.keys.type(
      "\x12"
      "1 x\r");  // insert mode, then a rejected line
  f.keys.type("1E39\r");
  f.keys.type(
      "23\x1d"
      "9\r");  // a fresh line is in overtype mode
  EXPECT_EQ(input_number(c, "LAT  (DD.MM)"), 29.0f);
  const ScreenState& s = c.screen;
  EXPECT_EQ(row_trimmed(s, 5), "LAT  (DD.MM)? 1 x");
  EXPECT_EQ(row_trimmed(s, 6), "");
  EXPECT_EQ(row_trimmed(s, 7), "Redo from start");
  EXPECT_EQ(row_trimmed(s, 8), "LAT  (DD.MM)? 1E39");
  EXPECT_EQ(row_trimmed(s, 9), "");
  EXPECT_EQ(row_trimmed(s, 10), "Overflow");
  EXPECT_EQ(row_trimmed(s, 11), "Redo from start");
  EXPECT_EQ(row_trimmed(s, 12), "LAT  (DD.MM)? 29");
  EXPECT_EQ(s.row, 13);
  EXPECT_EQ(s.column, 1);
}

TEST(PromptedInput, EmptyLinesGiveZeroAndTheEmptyText) {
  FakeConsole f;
  f.keys.type("\r\r  fn31  \r");
  EXPECT_EQ(input_number(f.console, "N"), 0.0f);
  EXPECT_EQ(input_text(f.console, "T"), "");
  EXPECT_EQ(input_text(f.console, "T"), "fn31");
  EXPECT_EQ(row_trimmed(f.console.screen, 1), "N?");
  EXPECT_EQ(row_trimmed(f.console.screen, 2), "T?");
}

TEST(PromptedInput, APromptEndingInColumn80StartsTheLineOnTheNextRow) {
  FakeConsole f;
  f.keys.idle();
  f.keys.type("7\r");
  EXPECT_EQ(input_number(f.console, std::string(78, 'q')), 7.0f);
  EXPECT_EQ(f.display.last.row, 2);
  EXPECT_EQ(f.display.last.column, 1);
  EXPECT_EQ(row_trimmed(f.console.screen, 2), "7");
}

}  // namespace
}  // namespace talvoran
