// SPDX-License-Identifier: MIT
// What the run sets on the terminal and hands back on every way out: keypad
// transmit mode, the cursor's shape and colour; a terminal that cannot place
// the cursor, NO_COLOR, and a terminal shared with another reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

// The emulated terminal's keys tell its modes: Up is SS3 A in cursor key
// mode, and keypad Enter SS3 M in keypad transmit mode (LF without it).
bool keypad_transmit_on(PtyTerminal& term) {
  return term.key_bytes(TerminalKey::up) == "\x1bOA" &&
         term.key_bytes(TerminalKey::keypad_enter) == "\x1bOM";
}
bool keypad_transmit_off(PtyTerminal& term) {
  return term.key_bytes(TerminalKey::up) == "\x1b[A" &&
         term.key_bytes(TerminalKey::keypad_enter) != "\x1bOM";
}

// Keypad transmit mode is on for the run, so that the keys send what
// terminfo says (st's Ins and Del), and off after it, however it ends.
TEST(TerminalModes, KeypadTransmitModeIsOnForTheRunOnly) {
  for (int way_out : {0, SIGTERM, SIGHUP}) {
    PtyTerminal term;
    ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
    EXPECT_TRUE(keypad_transmit_on(term)) << way_out;
    ASSERT_TRUE(end_run(term, way_out));
    EXPECT_TRUE(keypad_transmit_off(term)) << way_out;
  }
}

// The same with standard output redirected: the keys still come from the
// terminal, which is set and handed back on its own.
TEST(TerminalModes, KeypadTransmitModeWithTheOutputRedirected) {
  for (int way_out : {0, SIGTERM}) {
    PtyTerminal term({.stdout_pipe = true});
    ASSERT_TRUE(term.wait_until([&] {
      return term.piped_output().find("Lat/Lon   Grid   Quit") != std::string::npos;
    })) << escaped(term.piped_output());
    EXPECT_TRUE(keypad_transmit_on(term)) << way_out;
    ASSERT_TRUE(end_run(term, way_out));
    EXPECT_TRUE(keypad_transmit_off(term)) << way_out;
    EXPECT_TRUE(term.termios_restored()) << way_out;
  }
}

// A suspension hands the terminal back, keypad mode included, and the run
// sets it again when it continues, whether the grid is drawn or the output
// goes elsewhere. (The program runs in a session of its own, so the stop
// itself may not happen: the bytes tell the hand back and the setting again.)
TEST(TerminalModes, KeypadTransmitModeAfterASuspension) {
  for (bool piped : {false, true}) {
    PtyTerminal term({.stdout_pipe = piped});
    ASSERT_TRUE(term.wait_until([&] {
      const std::string& out = piped ? term.piped_output() : term.raw();
      return out.find("By Tollandor") != std::string::npos;
    }));
    ASSERT_TRUE(keypad_transmit_on(term)) << piped;
    std::size_t mark = term.raw().size(), off = std::string::npos;
    term.signal(SIGTSTP);
    ASSERT_TRUE(term.wait_until([&] {
      off = term.raw().find("\x1b[?1l\x1b>", mark);
      return off != std::string::npos;
    })) << piped
        << ": " << escaped(term.raw().substr(mark));
    term.signal(SIGCONT);  // (sent while the stop is still pending, it would cancel it)
    EXPECT_TRUE(term.wait_until([&] {
      return term.raw().find("\x1b[?1h\x1b=", off) != std::string::npos;
    })) << piped
        << ": " << escaped(term.raw().substr(mark));
    EXPECT_TRUE(keypad_transmit_on(term)) << piped;
    term.send("q");
    EXPECT_EQ(term.wait_for_exit(), 0) << piped;
    EXPECT_TRUE(keypad_transmit_off(term)) << piped;
  }
}

// With keypad transmit mode on, the keypad's Enter sends SS3 M, and ends a
// typed line.
TEST(TerminalModes, KeypadEnterEndsATypedLine) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("g");
  ASSERT_TRUE(term.wait_for_text(6, 1, "Grid square? ")) << term.screen_dump();
  term.send("em12" + term.key_bytes(TerminalKey::keypad_enter));
  EXPECT_TRUE(term.wait_for_text(6, 1, "Grid square = EM12LL")) << term.screen_dump();
}

// The run asks the terminal for its cursor's style at start and hands the
// cursor back in it: a VTE terminal's profile shape (it answers 0), or
// libvterm's blinking block; the entry's own reset (Se) only where no answer
// comes, and an entry that cannot set the shape never gets one at all.
TEST(TerminalModes, TheCursorShapeIsHandedBackAsTheTerminalReportedIt) {
  const std::pair<std::string, std::string> vte_answers[] = {
      {"\x1bP$q q\x1b\\", "\x1bP1$r0 q\x1b\\"}, {"\x1b[c", "\x1b[?65;1;9c"}};
  struct Case {
    const char* what;
    PtyOptions options;
    const char* back;  // empty: no shape is ever sent
    int way_out;
  };
  const Case cases[] = {
      {"libvterm's answer", {.term = "xterm-256color"}, "\x1b[1 q", 0},
      {"a VTE terminal's profile shape",
       {.term = "vte-256color", .own_answers = false, .answers = {vte_answers[0], vte_answers[1]}},
       "\x1b[0 q",
       0},
      {"the same on SIGTERM",
       {.term = "vte-256color", .own_answers = false, .answers = {vte_answers[0], vte_answers[1]}},
       "\x1b[0 q",
       SIGTERM},
      {"no answer: Se", {.term = "xterm-256color", .own_answers = false}, "\x1b[2 q", 0},
      {"no answer, SIGTERM: Se",
       {.term = "xterm-256color", .own_answers = false},
       "\x1b[2 q",
       SIGTERM},
      {"an entry without Ss", {.term = "linux"}, "", 0},
  };
  for (const Case& c : cases) {
    PtyTerminal term(c.options);
    ASSERT_TRUE(wait_for_menu(term)) << c.what << "\n" << term.screen_dump();
    CursorShape shape = term.cursor_shape();
    bool blinks = term.cursor_blinks();
    term.send("l");
    ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << c.what;
    term.send("\x1b[2~");  // Ins: the insert shape
    term.settle();
    if (c.way_out) {
      term.signal(c.way_out);
      ASSERT_TRUE(term.wait_until([&] { return term.exited(); })) << c.what;
    } else {
      term.send("\r\r");
      ASSERT_TRUE(term.wait_for_text(24, 1, "< Press a key to continue >")) << term.screen_dump();
      term.send(" q");
      ASSERT_EQ(term.wait_for_exit(), 0) << c.what;
    }
    const std::string& raw = term.raw();
    std::size_t last_style = raw.rfind(" q");
    if (*c.back) {
      std::string back = c.back;
      ASSERT_NE(last_style, std::string::npos) << c.what;
      EXPECT_EQ(raw.substr(last_style + 2 - back.size(), back.size()), back)
          << c.what << ": " << escaped(raw.substr(last_style - 8));
      if (c.options.own_answers) {
        EXPECT_EQ(term.cursor_shape(), shape) << c.what;
        EXPECT_EQ(term.cursor_blinks(), blinks) << c.what;
      }
    } else {
      EXPECT_EQ(raw.find(" q"), std::string::npos) << c.what << ": " << escaped(raw);
    }
    EXPECT_TRUE(term.cursor_visible()) << c.what;
  }
}

// On a terminal whose own colours are dark on light, its cursor (drawn in
// its foreground) would not show on the grid's black cells. The run asks
// the terminal for the cursor's colour: where the answer is dark it sets
// the grid's grey while it shows the cursor and sets the answer back after
// (st ignores the reset, OSC 112); where the answer shows on black it
// leaves the colour alone; where none comes it sets the grey and resets it
// with OSC 112. Where the terminal cannot take a colour (the Linux
// console), nothing of the kind is sent.
TEST(TerminalModes, TheCursorColourIsHandedBackAsTheTerminalReportedIt) {
  const std::string grey = "\x1b]12;#aaaaaa\a", reset = "\x1b]112\a";
  const std::string dark = "rgb:0000/0000/0000", light = "rgb:ffff/ffff/ffff";
  auto answering = [](const std::string& colour) {
    return PtyOptions{.term = "st-256color",
                      .answers = {{"\x1b]12;?\a", "\x1b]12;" + colour + "\x1b\\"}}};
  };
  struct Case {
    const char* what;
    PtyOptions options;
    std::string set;   // empty: the colour is never set
    std::string back;  // the last colour sent; empty: none at the end
    int way_out;
  };
  const Case cases[] = {
      {"no answer", {.term = "xterm-256color"}, grey, reset, 0},
      {"no answer, SIGTERM", {.term = "xterm-256color"}, grey, reset, SIGTERM},
      {"rxvt-unicode, no answer", {.term = "rxvt-unicode-256color"}, grey, reset, 0},
      {"a dark answer", answering(dark), grey, "\x1b]12;" + dark + "\a", 0},
      {"a dark answer, SIGTERM", answering(dark), grey, "\x1b]12;" + dark + "\a", SIGTERM},
      {"a light answer", answering(light), "", "", 0},
      {"the Linux console", {.term = "linux"}, "", "", 0},
  };
  for (const Case& c : cases) {
    PtyTerminal term(c.options);
    ASSERT_TRUE(wait_for_menu(term)) << c.what << "\n" << term.screen_dump();
    term.send("l");
    ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << c.what;
    term.settle();
    ASSERT_TRUE(end_run(term, c.way_out, "\r\r q")) << c.what;
    const std::string& raw = term.raw();
    std::size_t last = raw.rfind("\x1b]1");  // OSC 12 or OSC 112
    while (last != std::string::npos && raw.compare(last, 6, "\x1b]12;?") == 0)
      last = last == 0 ? std::string::npos : raw.rfind("\x1b]1", last - 1);
    if (c.set.empty()) {
      EXPECT_EQ(raw.find("\x1b]12;#"), std::string::npos) << c.what << ": " << escaped(raw);
    } else {
      EXPECT_NE(raw.find(c.set), std::string::npos) << c.what << ": " << escaped(raw);
    }
    if (c.back.empty()) {
      EXPECT_TRUE(last == std::string::npos || c.way_out) << c.what << ": " << escaped(raw);
      continue;
    }
    ASSERT_NE(last, std::string::npos) << c.what;
    EXPECT_EQ(raw.substr(last, c.back.size()), c.back)
        << c.what << ": " << escaped(raw.substr(last));
    EXPECT_GT(last, raw.rfind(c.set)) << c.what;
  }
}

// A terminfo entry compiled for the test into a directory of its own.
class CompiledEntry {
 public:
  CompiledEntry(const std::string& source) {
    char dir[] = "/tmp/talvoran-terminfo-XXXXXX";
    if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = dir;
    std::ofstream(dir_ + "/entry.src") << source;
    std::string command = "tic -x -o " + dir_ + " " + dir_ + "/entry.src 2>" + dir_ + "/tic.log";
    ok_ = std::system(command.c_str()) == 0;
  }
  ~CompiledEntry() { std::filesystem::remove_all(dir_); }
  bool ok() const { return ok_; }
  std::string variable() const { return "TERMINFO=" + dir_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// A terminal whose capabilities are long (an attribute reset of 27,000
// bytes, more than the terminal takes at once): the hand back of a
// terminating signal puts what matters most first and waits a moment for
// a terminal that keeps reading, so the margins, the cursor and the keypad
// are the terminal's own again.
TEST(TerminalModes, TheEmergencyHandBackIsWholeHoweverLongTheStringsAre) {
  for (int repeats : {80, 9000}) {
    std::string long_sgr0 = "\\E(B\\E[m";
    for (int i = 0; i < repeats; ++i) long_sgr0 += "\\E[m";
    CompiledEntry entry("talvoran-long|xterm with a long sgr0,\n\tsgr0=" + long_sgr0 +
                        ",\n\tuse=xterm-256color,\n");
    ASSERT_TRUE(entry.ok()) << repeats;
    for (int way_out : {SIGTERM, SIGHUP}) {
      PtyTerminal term({.term = "talvoran-long", .environment = {entry.variable()}});
      ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
      ASSERT_FALSE(term.cursor_visible());
      term.signal(way_out);
      ASSERT_TRUE(term.wait_until([&] { return term.exited(); }));
      EXPECT_EQ(term.exit_signal(), way_out);
      EXPECT_TRUE(term.cursor_visible()) << repeats << " " << way_out;
      EXPECT_TRUE(keypad_transmit_off(term)) << repeats << " " << way_out;
      EXPECT_TRUE(term.termios_restored()) << repeats << " " << way_out;
      // Automatic margins are on again: the next program's text wraps.
      term.write_as_next_program("\x1b[1;79Habcd");
      ASSERT_TRUE(term.wait_for_text(2, 1, "cd")) << repeats << " " << way_out << "\n"
                                                  << term.screen_dump();
    }
  }
}

// TERM=dumb (screen readers, editors' shell buffers): no escape sequence at
// all, the text written as lines ended CR LF as for a redirected output,
// the keys still read raw, the terminal's modes restored.
TEST(TerminalModes, ATerminalThatCannotPlaceTheCursorGetsPlainLines) {
  for (int way_out : {0, SIGTERM}) {
    PtyTerminal term({.term = "dumb"});
    // The terminal's own output processing makes each LF a CR LF.
    auto shows = [&](const std::string& text) {
      return term.wait_until([&] { return term.raw().find(text) != std::string::npos; });
    };
    ASSERT_TRUE(shows("Lat/Lon   Grid   Quit\r\r\n")) << escaped(term.raw());
    term.send("gem12\r");  // g is a key at once: no line editing of the terminal's
    ASSERT_TRUE(shows("Grid square = EM12LL      \r\r\n\r\r\nLAT   (DD.MM) = 32.28 \r\r\n"))
        << escaped(term.raw());
    ASSERT_TRUE(shows("< Press a key to continue >")) << escaped(term.raw());
    if (way_out) {
      term.signal(way_out);
      ASSERT_TRUE(term.wait_until([&] { return term.exited(); }));
    } else {
      term.send(" q");
      ASSERT_EQ(term.wait_for_exit(), 0);
    }
    EXPECT_EQ(term.raw().find('\x1b'), std::string::npos) << escaped(term.raw());
    // The shell's prompt comes at the start of a line, the signal's way too.
    EXPECT_TRUE(term.raw().ends_with("\n")) << way_out << ": " << escaped(term.raw());
    EXPECT_TRUE(term.termios_restored()) << way_out;
  }
}

// TERM=dumb: an edit of a typed line shows as a person reads it, the line
// anew after a carriage return (only what is added, where that is all that
// changed; the cursor's moves write nothing), and the run ends at the start
// of a line, so that the shell's prompt has a line of its own.
TEST(TerminalModes, ATerminalWrittenInLinesShowsEditsAsAPersonReadsThem) {
  PtyTerminal term({.term = "dumb"});
  auto shows = [&](const std::string& text) {
    return term.wait_until([&] { return term.raw().find(text) != std::string::npos; });
  };
  auto line = [&] { return term.row_text(term.cursor_row()); };
  ASSERT_TRUE(shows("Lat/Lon   Grid   Quit\r\r\n")) << escaped(term.raw());
  term.send("g");
  ASSERT_TRUE(shows("Grid square? ")) << escaped(term.raw());
  std::size_t mark = term.raw().size();
  term.send("em12xos");
  term.send("\x1b[D\x1b[D\x7f");  // Left, Left, Backspace: the x goes
  ASSERT_TRUE(term.wait_until([&] { return line() == "Grid square? em12os"; }))
      << line() << "\n"
      << escaped(term.raw().substr(mark));
  term.settle();
  EXPECT_EQ(term.raw().substr(mark), "em12xos\rGrid square? em12os \rGrid square? em12os")
      << escaped(term.raw().substr(mark));
  term.send("\r");  // Enter writes nothing of the line again
  ASSERT_TRUE(shows("Grid square = EM12OS")) << escaped(term.raw());
  EXPECT_NE(term.raw().find("Grid square? em12os\r\r\nGrid square = EM12OS"), std::string::npos)
      << escaped(term.raw().substr(mark));
  term.send(" g");
  ASSERT_TRUE(term.wait_until([&] { return line() == "Grid square?"; })) << line();
  term.send("ab\x03");  // the break, at the end of the typed text
  ASSERT_EQ(term.wait_for_exit(), 0);
  const std::string& raw = term.raw();
  EXPECT_TRUE(raw.ends_with("Grid square? ab*Break*\r\r\n")) << escaped(raw);
}

// NO_COLOR: no colour at all; what the screens highlight is reverse video,
// the rest in the terminal's own colours. Empty, it is as if unset.
TEST(TerminalModes, NoColorShowsHighlightsInReverseVideo) {
  for (const char* value : {"1", ""}) {
    PtyTerminal term({.environment = {std::string("NO_COLOR=") + value}});
    ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
    bool no_colour = *value != '\0';
    for (auto [row, column, highlighted] :
         {std::tuple{1, 1, true}, {1, 9, false}, {5, 1, true}, {5, 2, false}, {5, 11, true}}) {
      ScreenCell cell = term.cell(row, column);
      EXPECT_EQ(cell.foreground, highlighted ? 0 : 7) << value << " " << row << "," << column;
      EXPECT_EQ(cell.background, highlighted ? 7 : 0) << value << " " << row << "," << column;
      EXPECT_EQ(cell.default_colours, no_colour) << value << " " << row << "," << column;
      if (no_colour) {
        EXPECT_EQ(cell.reverse, highlighted) << row << "," << column;
      }
    }
    term.send("l");
    ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); }));
    term.settle();
    EXPECT_EQ(term.raw().find("\x1b]12;") == std::string::npos, no_colour) << value;
  }
}

// What a terminal sends on its own (a title reported back, a paste in an
// OSC string) is no key: "quit" in a title does not quit the menu, and the
// key after it is the first the menu sees. xterm's Ctrl+Alt+C, the code
// U+0083 with its eighth-bit Alt, is the break.
TEST(TerminalModes, StringsFromTheTerminalAreNoKeysAndEighthBitAltBreaks) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("\x1b]2;quit\x07\x1bP1$r0 q\x1b\\\x1b_Gquit\x1b\\l");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  term.send("\xc2\x83");
  ASSERT_TRUE(term.wait_for_text(5, 15, "*Break*")) << term.screen_dump();
  EXPECT_TRUE(key_wait_holds(term)) << term.screen_dump();
  term.send("x");
  EXPECT_EQ(term.wait_for_exit(), 0);
}

// Bytes a terminal sends that are no keys: a mouse report left on by
// another program (its three bytes would quit the menu), a release that
// kitty reports, a cursor report behind the C1 form of CSI. None acts.
TEST(TerminalModes, ReportsFromTheTerminalAreNoKeys) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("\x1b[M Q!\x1b[M#Q!\x1b[108;1:3u");  // a click at Q, its release, l released
  term.send("g");
  ASSERT_TRUE(term.wait_for_text(6, 1, "Grid square? ")) << term.screen_dump();
  term.send(
      "em12\xc2\x9b"
      "24;80R\r");
  EXPECT_TRUE(term.wait_for_text(6, 1, "Grid square = EM12LL")) << term.screen_dump();
}

// Esc and then, however long after, Ctrl+S or Ctrl+C: the pause and the
// break at the menu, on every terminal (rxvt-unicode keeps Ctrl+Alt+C and
// Ctrl+Alt+S for itself, mlterm drops their Alt, tmux xterm's eighth bit).
TEST(TerminalModes, EscThenCtrlSPausesAndEscThenCtrlCBreaks) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("\x1b");
  term.settle();  // longer than the escape time-out: a key of its own
  term.send("\x13");
  term.settle();
  term.send("l");  // ends the pause, and is not seen by the menu
  term.settle();
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
  term.send("\x1b");
  term.settle();
  term.send("\x03");
  EXPECT_TRUE(term.wait_for_text(7, 1, "*Break*")) << term.screen_dump();
  EXPECT_TRUE(key_wait_holds(term)) << term.screen_dump();
  term.send("x");
  EXPECT_EQ(term.wait_for_exit(), 0);
}

// A second reader of the terminal (a job of the shell that sets it to lines
// and meets an end of file, or takes the bytes first) makes a read give
// nothing: the terminal is still there and the run goes on.
TEST(TerminalModes, AReadOfNothingIsNoHangUp) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  termios lines = term.termios_now();
  lines.c_lflag |= ICANON;
  term.set_termios(lines);
  term.send("\x04");  // an end of file: the program's read gives 0 bytes
  term.send("l\n");
  EXPECT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  EXPECT_FALSE(term.exited());
}

}  // namespace
}  // namespace talvoran::e2e
