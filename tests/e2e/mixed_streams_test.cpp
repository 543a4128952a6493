// SPDX-License-Identifier: MIT
// One standard stream redirected and the other on the terminal: keys from a
// pipe with the screen on the terminal, and keys from the terminal with the
// output to a pipe. Neither is the console as a whole, so no run ends with
// a key wait.
#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "redirected_run.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

TEST(MixedStreams, KeysFromAPipeDrawTheScreenOnTheTerminal) {
  PtyTerminal term({.stdin_pipe = true});
  term.send("l32.47\r\n96.48\r");
  term.close_stdin_pipe();  // ends in the wait for a key: silently
  ASSERT_EQ(term.wait_for_exit(), 0) << term.screen_dump();
  std::vector<Row> rows = position_screen_rows("32.47", "96.48", "EM12OS");
  EXPECT_EQ(screen_mismatch(term, rows), "") << term.screen_dump();
  EXPECT_EQ(term.cursor_row(), 24);
  EXPECT_EQ(term.cursor_column(), 28);
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_TRUE(term.termios_restored());
}

TEST(MixedStreams, KeysFromTheTerminalWriteTheTranscriptToAPipe) {
  PtyTerminal term({.stdout_pipe = true});
  auto output_ends_with = [&](std::string_view tail) {
    return [&term, tail] {
      const std::string& out = term.piped_output();
      return out.size() >= tail.size() &&
             out.compare(out.size() - tail.size(), tail.size(), tail) == 0;
    };
  };
  ASSERT_TRUE(term.wait_until(output_ends_with("Lat/Lon   Grid   Quit\r\n\r\n")))
      << escaped(term.piped_output());
  term.send("l32.47\r96.48\r");
  ASSERT_TRUE(term.wait_until(output_ends_with("< Press a key to continue >")))
      << escaped(term.piped_output());
  term.send("x");
  ASSERT_TRUE(term.wait_until(output_ends_with("Lat/Lon   Grid   Quit\r\n\r\n")))
      << escaped(term.piped_output());
  term.send("q");
  ASSERT_EQ(term.wait_for_exit(), 0);
  std::string expected = read_file(std::string(TEST_DATA_DIR) + "/position.out");
  std::string diff = transcript_diff(expected, term.piped_output());
  EXPECT_TRUE(diff.empty()) << diff;
  // Nothing is drawn on the terminal; its keypad transmit mode is set for
  // the run and back.
  EXPECT_EQ(escaped(term.raw()), "^[[?1h^[=^[[?1l^[>");
  EXPECT_TRUE(term.termios_restored());
}

// The bell of a refused key belongs to the console: with the output to a
// pipe it sounds on the terminal the keys come from, and the pipe gets no
// bell byte.
TEST(MixedStreams, WithTheOutputToAPipeTheBellSoundsOnTheKeyboardsTerminal) {
  PtyTerminal term({.stdout_pipe = true});
  auto output_has = [&](std::string_view text) {
    return [&term, text] { return term.piped_output().find(text) != std::string::npos; };
  };
  ASSERT_TRUE(term.wait_until(output_has("Quit"))) << escaped(term.piped_output());
  term.send("l");
  ASSERT_TRUE(term.wait_until(output_has("LAT  (DD.MM)? "))) << escaped(term.piped_output());
  term.send("\x1b[A");  // Up: refused with the bell
  ASSERT_TRUE(term.wait_until([&] { return term.bells() > 0; })) << escaped(term.raw());
  term.send("\x1b\x03");
  ASSERT_EQ(term.wait_for_exit(), 0);
  EXPECT_EQ(term.bells(), 1);
  EXPECT_EQ(escaped(term.raw()), "^[[?1h^[=^G^[[?1l^[>");  // the bell and the keypad mode only
  EXPECT_EQ(term.piped_output().find('\a'), std::string::npos) << escaped(term.piped_output());
}

}  // namespace
}  // namespace talvoran::e2e
