// SPDX-License-Identifier: MIT
// The program on other terminal types and locales: the Linux console's
// terminfo entry, a TERM that no entry describes, and a locale without
// UTF-8. The screen reads the same; the PC symbols of typed control bytes
// and accented letters come out as characters, never as control codes.
#include <gtest/gtest.h>

#include <algorithm>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

struct TerminalType {
  const char* name;
  const char* term;
  const char* locale;
  const char* typed;  // at the grid square prompt
  const char* shown;  // its echo; empty: an ASCII stand-in of the same length
};

void PrintTo(const TerminalType& p, std::ostream* os) {
  *os << p.name;
}

class TerminalTypeTest : public testing::TestWithParam<TerminalType> {};

TEST_P(TerminalTypeTest, ShowsTheMenuAndTypedSymbols) {
  const TerminalType& p = GetParam();
  PtyTerminal term({.term = p.term, .locale = p.locale});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  for (auto [row, column, reverse] :
       {std::tuple{1, 1, true}, {1, 9, false}, {5, 11, true}, {5, 12, false}}) {
    EXPECT_EQ(term.cell(row, column).foreground, reverse ? 0 : 7) << row << "," << column;
    EXPECT_EQ(term.cell(row, column).background, reverse ? 7 : 0) << row << "," << column;
  }
  EXPECT_FALSE(term.cursor_visible());

  term.send("g");
  ASSERT_TRUE(term.wait_for_text(6, 1, "Grid square? ")) << term.screen_dump();
  std::size_t before = term.raw().size();
  term.send(p.typed);
  if (*p.shown) {
    ASSERT_TRUE(term.wait_for_text(6, 14, p.shown)) << term.screen_dump();
  } else {
    ASSERT_TRUE(term.wait_until([&] { return term.row_text(6).size() > 13; }))
        << term.screen_dump();
    std::string echo = term.row_text(6).substr(13);
    EXPECT_EQ(echo.size(), std::string(p.typed).size());
    EXPECT_TRUE(std::all_of(echo.begin(), echo.end(), [](unsigned char c) {
      return c > 32 && c < 127;
    })) << escaped(echo);
  }
  std::string echo_bytes = term.raw().substr(before);
  for (unsigned char c : std::string(p.typed)) {
    if (c < 32) {
      EXPECT_EQ(echo_bytes.find(static_cast<char>(c)), std::string::npos) << escaped(echo_bytes);
    }
  }
  if (!*p.shown) {
    EXPECT_TRUE(
        std::none_of(term.raw().begin(), term.raw().end(), [](char c) { return c & 0x80; }));
  }

  // A square of the wrong length goes back to the menu.
  term.send("\r");
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("q");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(screen_mismatch(term, kMenuRows), "") << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 7);
  EXPECT_EQ(term.cursor_column(), 1);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTypeTest,
    testing::Values(
        TerminalType{"Xterm", "xterm-256color", "C.UTF-8", "\x01\xc3\xa9", "\xe2\x98\xba\xc3\xa9"},
        TerminalType{"LinuxConsole", "linux", "C.UTF-8", "\x01\xc3\xa9", "\xe2\x98\xba\xc3\xa9"},
        TerminalType{"UnknownTerm", "talvoran-no-such-terminal", "C.UTF-8", "\x01\x04",
                     "\xe2\x98\xba\xe2\x99\xa6"},
        TerminalType{"CLocale", "xterm-256color", "C", "\x01\x04", ""},
        TerminalType{"NoLocale", "xterm-256color", "", "\x01", ""}),
    [](const testing::TestParamInfo<TerminalType>& info) { return info.param.name; });

// An 8-bit locale: typed Latin-1 bytes are the characters they stand for
// and their echo is in Latin-1 too; the pilcrow is code 20, a control key,
// and is dropped. (The emulator reads UTF-8, so the bytes are checked.)
TEST(TerminalTypes, AnEightBitLocaleReadsAndShowsItsCharacters) {
  PtyTerminal term({.locale = "C.ISO-8859-1", .locale_path = TEST_LOCALE_DIR});
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("g");
  ASSERT_TRUE(term.wait_for_text(6, 1, "Grid square? ")) << term.screen_dump();
  std::size_t mark = term.raw().size();
  term.send("\xe9\xb6\xc4");
  EXPECT_TRUE(term.wait_until([&] {
    return term.raw().find("\xe9\xc4", mark) != std::string::npos;
  })) << escaped(term.raw().substr(mark));
  term.send("\r");
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.send("q");
  ASSERT_EQ(term.wait_for_exit(), 0);
  std::string echo = term.raw().substr(mark);
  EXPECT_EQ(echo.find('\xb6'), std::string::npos) << escaped(echo);
  EXPECT_EQ(echo.find('\xc3'), std::string::npos) << escaped(echo);  // no UTF-8
}

}  // namespace
}  // namespace talvoran::e2e
