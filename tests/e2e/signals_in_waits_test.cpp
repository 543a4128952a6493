// SPDX-License-Identifier: MIT
// The program asleep in each of its waits still answers every signal at
// once: a window change and a continue with a repaint, the break where the
// wait takes it (with "*Break*", or by ending a pause); and the wait then
// goes on as before.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <ostream>
#include <string>

#include "pty_terminal.h"
#include "screen_expectations.h"

namespace talvoran::e2e {
namespace {

struct WaitCase {
  const char* name;
  bool stdin_pipe;
  std::function<bool(PtyTerminal&)> enter;   // brings the program into the wait
  std::function<void(PtyTerminal&)> finish;  // ends the wait, and checks what follows
};

void PrintTo(const WaitCase& w, std::ostream* os) {
  *os << w.name;
}

bool shows(PtyTerminal& term, const char* text) {
  return term.wait_until([&] { return term.screen_dump().find(text) != std::string::npos; });
}

bool at_menu(PtyTerminal& term) {
  return shows(term, "Lat/Lon   Grid   Quit");
}

const WaitCase kWaits[] = {
    {"Menu", false, at_menu,
     [](PtyTerminal& term) {
       term.interrupt();
       EXPECT_TRUE(term.wait_for_text(7, 1, "*Break*")) << term.screen_dump();
       EXPECT_TRUE(term.wait_for_text(8, 1, "Hit any key to return to system"));
       ASSERT_TRUE(key_wait_holds(term));
       term.send("k");
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
    {"TypedLine", false,
     [](PtyTerminal& term) {
       return at_menu(term) && (term.send("l"), shows(term, "LAT  (DD.MM)?"));
     },
     [](PtyTerminal& term) {
       term.send("12");
       ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? 12")) << term.screen_dump();
       term.interrupt();
       EXPECT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? 12*Break*")) << term.screen_dump();
       ASSERT_TRUE(key_wait_holds(term));
       term.send("k");
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
    {"PressAKey", false,
     [](PtyTerminal& term) {
       return at_menu(term) && (term.send("l\r\r"), shows(term, "< Press a key to continue >"));
     },
     [](PtyTerminal& term) {
       term.send("k");
       EXPECT_TRUE(wait_for_rows(term, kMenuRows));
       term.send("q");
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
    {"Pause", false,
     [](PtyTerminal& term) {
       if (!at_menu(term)) return false;
       term.send("\x1b\x13");  // Ctrl+Alt+S
       term.settle();
       return true;
     },
     [](PtyTerminal& term) {
       // The break only ends the pause: the menu then takes Q.
       term.interrupt();
       term.settle();
       term.send("q");
       EXPECT_EQ(term.wait_for_exit(), 0) << term.screen_dump();
       EXPECT_EQ(term.row_text(7), "");
     }},
    {"KeyWaitAfterABreak", false,
     [](PtyTerminal& term) {
       return at_menu(term) && (term.interrupt(), shows(term, "Hit any key to return to system"));
     },
     [](PtyTerminal& term) {
       term.interrupt();  // does not end it
       term.settle();
       ASSERT_FALSE(term.exited());
       term.send("k");
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
    {"MenuWithKeysFromAPipe", true, at_menu,
     [](PtyTerminal& term) {
       term.send("q");
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
    {"TypedLineWithKeysFromAPipe", true,
     [](PtyTerminal& term) {
       return at_menu(term) && (term.send("l"), shows(term, "LAT  (DD.MM)?"));
     },
     [](PtyTerminal& term) {
       term.interrupt();
       EXPECT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? *Break*")) << term.screen_dump();
       EXPECT_EQ(term.wait_for_exit(), 0);
     }},
};

class SignalsInWaitsTest : public testing::TestWithParam<WaitCase> {};

// The answer to a signal: the program writes to the terminal within the
// deadline. It writes nothing while it is left alone in a wait.
bool answered(PtyTerminal& term, const std::function<void()>& send) {
  std::size_t before = term.raw().size();
  send();
  return term.wait_until([&] { return term.raw().size() > before; }, std::chrono::seconds(2));
}

TEST_P(SignalsInWaitsTest, AreAnsweredAtOnceAndTheWaitGoesOn) {
  const WaitCase& w = GetParam();
  PtyTerminal term({.stdin_pipe = w.stdin_pipe});
  ASSERT_TRUE(w.enter(term)) << term.screen_dump();
  term.settle();
  EXPECT_TRUE(answered(term, [&] { term.resize(30, 100); })) << "window change";
  term.settle();
  EXPECT_TRUE(answered(term, [&] { term.signal(SIGCONT); })) << "continue";
  term.settle();
  ASSERT_FALSE(term.exited());
  w.finish(term);
}

INSTANTIATE_TEST_SUITE_P(Waits, SignalsInWaitsTest, testing::ValuesIn(kWaits),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace talvoran::e2e
