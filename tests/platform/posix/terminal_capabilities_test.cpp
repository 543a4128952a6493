// SPDX-License-Identifier: MIT
#include "console/platform/terminal_capabilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace talvoran {
namespace {

// TERM and NO_COLOR for one reading, as the program finds them at start.
TerminalCapabilities read_with(const char* term, const char* no_colour = nullptr) {
  std::string saved_term = getenv("TERM") ? getenv("TERM") : "";
  ::setenv("TERM", term, 1);
  if (no_colour) {
    ::setenv("NO_COLOR", no_colour, 1);
  } else {
    ::unsetenv("NO_COLOR");
  }
  TerminalCapabilities caps = read_terminal_capabilities();
  ::setenv("TERM", saved_term.c_str(), 1);
  ::unsetenv("NO_COLOR");
  return caps;
}

// The cursor's colour: the entry's own Cs and Cr; xterm's OSC 12 and 112
// for an entry that sets its title with an OSC; none for the Linux console,
// whose OSC is something else.
TEST(TerminalCapabilities, TheCursorColourWhereTheTerminalTakesIt) {
  struct Case {
    const char* term;
    const char* set;
  };
  for (const Case& c :
       {Case{"xterm-256color", "\x1b]12;grey\a"}, Case{"rxvt-unicode-256color", "\x1b]12;grey\a"},
        Case{"st-256color", "\x1b]12;grey\a"}, Case{"linux", ""}, Case{"screen-256color", ""}}) {
    TerminalCapabilities caps = read_with(c.term);
    EXPECT_EQ(caps.format_text(TermString::cursor_colour, "grey"), c.set) << c.term;
    EXPECT_EQ(caps.has(TermString::cursor_colour_reset), *c.set != '\0') << c.term;
  }
}

// An entry without cursor addressing gets no control string but the bell
// and the carriage return.
TEST(TerminalCapabilities, AnEntryThatCannotPlaceTheCursorHasNoControlStrings) {
  TerminalCapabilities caps = read_with("dumb");
  EXPECT_FALSE(caps.addressable);
  for (std::size_t i = 0; i < caps.strings.size(); ++i) {
    auto s = static_cast<TermString>(i);
    if (s != TermString::ring_bell && s != TermString::to_column_1) {
      EXPECT_EQ(caps.strings[i], "") << i;
    }
  }
  EXPECT_EQ(caps.get(TermString::ring_bell), "\a");
  EXPECT_EQ(caps.get(TermString::to_column_1), "\r");
  EXPECT_TRUE(read_with("xterm-256color").addressable);
  EXPECT_TRUE(read_with("talvoran-no-such-terminal").addressable);  // the fallback
}

// NO_COLOR with any value but the empty text: no colours.
TEST(TerminalCapabilities, NoColorTakesTheColoursAway) {
  EXPECT_EQ(read_with("xterm-256color", "1").colours, 0);
  EXPECT_EQ(read_with("xterm-256color", "no").colours, 0);
  EXPECT_EQ(read_with("talvoran-no-such-terminal", "1").colours, 0);
  EXPECT_EQ(read_with("xterm-256color", "").colours, 256);
  EXPECT_EQ(read_with("xterm-256color").colours, 256);
}

}  // namespace
}  // namespace talvoran
