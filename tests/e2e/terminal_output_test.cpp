// SPDX-License-Identifier: MIT
// What the program writes to the terminal: the first menu once, nothing for
// an ignored key, a few bytes for a typed character, and a pasted burst
// echoed without redrawing the line or the screen for each group.
//
// With TALVORAN_SHOW_TERMINAL_BYTES=1 in the environment the captured bytes
// are printed (cat -v style). The processor time of the idle menu is a figure
// of `make bench`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

bool showing_bytes() {
  const char* flag = std::getenv("TALVORAN_SHOW_TERMINAL_BYTES");
  return flag && std::string(flag) == "1";
}

void show(const char* what, std::string_view bytes) {
  if (showing_bytes())
    std::printf("%s (%zu bytes):\n%s\n\n", what, bytes.size(), escaped(bytes).c_str());
}

TEST(TerminalOutput, SendsOnlyWhatAKeyChanges) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.settle();
  show("First menu", term.raw());

  std::size_t mark = term.raw().size();
  term.send("x");
  term.settle();
  std::string ignored = term.raw().substr(mark);
  show("Ignored key x at the menu", ignored);
  EXPECT_EQ(escaped(ignored), "");

  term.send("l");
  ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? ")) << term.screen_dump();
  term.settle();
  mark = term.raw().size();
  term.send("3");
  ASSERT_TRUE(term.wait_for_text(5, 15, "3")) << term.screen_dump();
  term.settle();
  std::string typed = term.raw().substr(mark);
  show("One character typed at the latitude prompt", typed);
  EXPECT_LT(typed.size(), 32u) << escaped(typed);

  term.send("\x1b");  // Esc: an empty line again
  ASSERT_TRUE(term.wait_until([&] { return term.row_text(5) == "LAT  (DD.MM)?"; }))
      << term.screen_dump();
  term.settle();
  mark = term.raw().size();
  std::string paste(255, '1');
  term.send(paste);
  ASSERT_TRUE(term.wait_for_text(8, 1, std::string(29, '1'))) << term.screen_dump();
  term.settle();
  std::string pasted = term.raw().substr(mark);
  show("255 bytes pasted at the latitude prompt", pasted);
  EXPECT_LT(pasted.size(), 1024u) << escaped(pasted);
  EXPECT_EQ(pasted.find("\x1b[2J"), std::string::npos) << escaped(pasted);
}

}  // namespace
}  // namespace talvoran::e2e
