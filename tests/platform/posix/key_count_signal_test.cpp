// SPDX-License-Identifier: MIT
// The count of keys used, read by a real signal handler that interrupts the
// counting wherever a timer strikes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "console/key_count.h"

namespace talvoran {
namespace {

// The handler must see the count before or after the key being added,
// never another. A word of 8 bits republishes every 128 keys, so that now
// and then the timer strikes inside a republishing.
BasicKeyCount<std::uint8_t>* g_count = nullptr;
volatile std::sig_atomic_t g_added = 0;
volatile std::sig_atomic_t g_signals = 0;
volatile std::sig_atomic_t g_wrong = 0;

void on_timer(int) {
  std::uint64_t seen = g_count->value_in_handler();
  std::uint64_t added = static_cast<std::uint64_t>(g_added);
  if (seen != added && seen != added + 1) g_wrong = g_wrong + 1;
  g_signals = g_signals + 1;
}

// Counts under the timer; the exit status says how it went: 0 exact, 1 a
// count seen wrong, 2 too few signals.
int count_under_the_timer() {
  BasicKeyCount<std::uint8_t> count;
  g_count = &count;
  struct sigaction action {};
  action.sa_handler = on_timer;
  sigemptyset(&action.sa_mask);
  itimerval every{{0, 100}, {0, 100}};
  if (sigaction(SIGALRM, &action, nullptr) != 0 || setitimer(ITIMER_REAL, &every, nullptr) != 0)
    return 3;
  // Until enough signals have struck, bounded should none arrive.
  for (int added = 1; g_signals < 2000 && added < 500'000'000; ++added) {
    count.add_one();
    g_added = added;
  }
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  return g_wrong != 0 ? 1 : g_signals < 2000 ? 2 : 0;
}

// In a child process of its own, so that the timer and its signals leave
// nothing behind for the tests after it. (Under qemu-i386 they do: a thread
// that a later test starts and joins ends in std::terminate.)
TEST(KeyCountUnderSignals, ATimerHandlerSeesItExact) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(count_under_the_timer());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a count seen wrong, 2: too few signals, 3: no timer";
}

}  // namespace
}  // namespace talvoran
