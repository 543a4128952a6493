// What the program writes to the terminal: the first menu once, nothing for
// an ignored key, a few bytes for a typed character, and a pasted burst
// echoed without redrawing the line or the screen for each group.
//
// With TALVORAN_SHOW_TERMINAL_BYTES=1 in the environment the captured bytes
// are printed (cat -v style), and the processor time of the idle menu is
// measured over two seconds and printed too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

// Processor time the process has run so far, in nanoseconds, from the
// scheduler's own account (finer than the clock ticks of stat).
long long scheduled_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

// Processor time used by the process so far, in clock ticks (user + system).
long processor_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // after the command name
  std::string field;
  long utime = 0, stime = 0;
  for (int k = 3; fields >> field; ++k) {
    if (k == 14) utime = std::stol(field);
    if (k == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

TEST(TerminalOutput, SendsOnlyWhatAKeyChanges) {
  PtyTerminal term;
  ASSERT_TRUE(wait_for_menu(term)) << term.screen_dump();
  term.settle();
  show("First menu", term.raw());

  if (showing_bytes()) {
    long before = processor_ticks(term.pid());
    long long before_ns = scheduled_ns(term.pid());
    auto start = std::chrono::steady_clock::now();
    term.settle(std::chrono::seconds(2), std::chrono::seconds(3));
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double used = static_cast<double>(processor_ticks(term.pid()) - before) / sysconf(_SC_CLK_TCK);
    double run = static_cast<double>(scheduled_ns(term.pid()) - before_ns) / 1e9;
    std::printf(
        "Idle menu over %.2f s: utime+stime %.3f s (%.2f%% of a core); "
        "scheduler %.4f s (%.3f%% of a core)\n\n",
        seconds, used, 100 * used / seconds, run, 100 * run / seconds);
  }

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
