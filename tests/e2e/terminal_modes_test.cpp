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
// terminfo says (st's Ins and Del, alacritty's keypad Enter), and off after
// it, however it ends.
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

// The cursor's shape is handed back with the entry's own reset (Se), not a
// style of the program's choosing; an entry that cannot set the shape never
// gets a shape at all.
TEST(TerminalModes, TheCursorShapeIsHandedBackWithTheTerminalsOwnReset) {
  struct Case {
    const char* term;
    const char* reset;  // empty: no shape is ever sent
  };
  for (const Case& c :
       {Case{"xterm-256color", "\x1b[2 q"}, Case{"vte-256color", "\x1b[1 q"}, Case{"linux", ""}}) {
    PtyTerminal term({.term = c.term});
    ASSERT_TRUE(wait_for_menu(term)) << c.term << "\n" << term.screen_dump();
    term.send("l");
    ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << c.term;
    term.send("\x1b[2~");  // Ins: the insert shape
    term.settle();
    term.send("\r\r");
    ASSERT_TRUE(term.wait_for_text(24, 1, "< Press a key to continue >")) << term.screen_dump();
    term.send(" q");
    ASSERT_EQ(term.wait_for_exit(), 0) << c.term;
    const std::string& raw = term.raw();
    EXPECT_EQ(raw.find("\x1b[0 q"), std::string::npos) << c.term;
    if (*c.reset) {
      std::size_t last_style = raw.rfind(" q");
      ASSERT_NE(last_style, std::string::npos) << c.term;
      EXPECT_EQ(
          raw.substr(last_style + 2 - std::string(c.reset).size(), std::string(c.reset).size()),
          c.reset)
          << c.term << ": " << escaped(raw.substr(last_style - 8));
      if (std::string(c.term) == "xterm-256color") {
        EXPECT_EQ(term.cursor_shape(), CursorShape::block);
        EXPECT_FALSE(term.cursor_blinks());
      }
    } else {
      EXPECT_EQ(raw.find(" q"), std::string::npos) << c.term << ": " << escaped(raw);
    }
    EXPECT_TRUE(term.cursor_visible()) << c.term;
  }
}

// On a terminal whose own colours are dark on light, its cursor (drawn in
// its foreground) would not show on the grid's black cells: the run sets
// the cursor's colour while it shows it and resets it after, on every way
// out; where the terminal cannot take it (the Linux console), nothing of
// the kind is sent.
TEST(TerminalModes, TheCursorHasAColourThatShowsOnTheGrid) {
  struct Case {
    const char* term;
    const char* set;    // empty: no colour is sent
    const char* reset;  // the last thing of its kind at the end
    int way_out;
  };
  for (const Case& c : {Case{"xterm-256color", "\x1b]12;#aaaaaa\a", "\x1b]112\a", 0},
                        Case{"rxvt-unicode-256color", "\x1b]12;#aaaaaa\a", "\x1b]112\a", 0},
                        Case{"xterm-256color", "\x1b]12;#aaaaaa\a", "\x1b]112\a", SIGTERM},
                        Case{"linux", "", "", 0}}) {
    PtyTerminal term({.term = c.term});
    ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
    term.send("l");
    ASSERT_TRUE(term.wait_until([&] { return term.cursor_visible(); })) << c.term;
    term.settle();
    ASSERT_TRUE(end_run(term, c.way_out, "\r\r q")) << c.term;
    const std::string& raw = term.raw();
    if (!*c.set) {
      EXPECT_EQ(raw.find("\x1b]"), std::string::npos) << c.term << ": " << escaped(raw);
      continue;
    }
    std::size_t set = raw.find(c.set);
    ASSERT_NE(set, std::string::npos) << c.term << ": " << escaped(raw);
    std::size_t reset = raw.rfind(c.reset);
    ASSERT_NE(reset, std::string::npos) << c.term << " " << c.way_out;
    EXPECT_GT(reset, raw.rfind(c.set)) << c.term << " " << c.way_out;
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

// A terminal whose capabilities are long: the hand back of a terminating
// signal is written whole, so the margins, the cursor and the keypad are
// the terminal's own again.
TEST(TerminalModes, TheEmergencyHandBackIsWholeHoweverLongTheStringsAre) {
  std::string long_sgr0 = "\\E(B\\E[m";
  for (int i = 0; i < 80; ++i) long_sgr0 += "\\E[m";
  CompiledEntry entry("talvoran-long|xterm with a long sgr0,\n\tsgr0=" + long_sgr0 +
                      ",\n\tuse=xterm-256color,\n");
  ASSERT_TRUE(entry.ok());
  for (int way_out : {SIGTERM, SIGHUP}) {
    PtyTerminal term({.term = "talvoran-long", .environment = {entry.variable()}});
    ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
    ASSERT_FALSE(term.cursor_visible());
    term.signal(way_out);
    ASSERT_TRUE(term.wait_until([&] { return term.exited(); }));
    EXPECT_EQ(term.exit_signal(), way_out);
    EXPECT_TRUE(term.cursor_visible()) << way_out;
    EXPECT_TRUE(keypad_transmit_off(term)) << way_out;
    EXPECT_TRUE(term.termios_restored()) << way_out;
    // Automatic margins are on again: the next program's text wraps.
    term.write_as_next_program("\x1b[1;79Habcd");
    ASSERT_TRUE(term.wait_for_text(2, 1, "cd")) << way_out << "\n" << term.screen_dump();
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
    if (way_out) {
      term.signal(way_out);
      ASSERT_TRUE(term.wait_until([&] { return term.exited(); }));
    } else {
      term.send(" q");
      ASSERT_EQ(term.wait_for_exit(), 0);
    }
    EXPECT_EQ(term.raw().find('\x1b'), std::string::npos) << escaped(term.raw());
    EXPECT_TRUE(term.termios_restored()) << way_out;
  }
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
