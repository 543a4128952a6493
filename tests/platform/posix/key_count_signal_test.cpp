// SPDX-License-Identifier: MIT
// The count of keys used, read by a real signal handler that interrupts the
// counting wherever a timer strikes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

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

TEST(KeyCountUnderSignals, ATimerHandlerSeesItExact) {
  BasicKeyCount<std::uint8_t> count;
  g_count = &count;
  struct sigaction action {};
  action.sa_handler = on_timer;
  sigemptyset(&action.sa_mask);
  struct sigaction old;
  ASSERT_EQ(sigaction(SIGALRM, &action, &old), 0);
  itimerval every{{0, 100}, {0, 100}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &every, nullptr), 0);
  // Until enough signals have struck, bounded should none arrive.
  for (int added = 1; g_signals < 2000 && added < 2'000'000'000; ++added) {
    count.add_one();
    g_added = added;
  }
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &old, nullptr);
  EXPECT_GE(g_signals, 2000);
  EXPECT_EQ(g_wrong, 0);
}

}  // namespace
}  // namespace talvoran
