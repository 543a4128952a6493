// SPDX-License-Identifier: MIT
#include "console/platform/posix/terminal_bell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace talvoran {
namespace {

// What the terminal's side of a pseudo-terminal has been sent, waiting up to
// a second for the first byte.
std::string sent_to_terminal(int master) {
  std::string bytes;
  pollfd p{master, POLLIN, 0};
  for (int wait = 1000; ::poll(&p, 1, wait) > 0; wait = 50) {
    char buffer[64];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

TEST(TerminalBell, SoundsEachRingOnTheKeyboardsTerminal) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  int keyboard = ::open(name, O_RDONLY | O_NOCTTY);  // as `program < /dev/tty` has it
  ASSERT_GE(keyboard, 0);
  {
    TerminalBell bell(keyboard, "\a");
    ScreenState s;
    bell.update(s);
    ring_bell(s);
    ring_bell(s);
    bell.update(s);
    EXPECT_EQ(sent_to_terminal(master), "\a\a");
    bell.update(s);
    ring_bell(s);
    bell.finish(s);
    EXPECT_EQ(sent_to_terminal(master), "\a");
  }
  ::close(keyboard);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace talvoran
