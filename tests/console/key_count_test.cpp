// SPDX-License-Identifier: MIT
#include "console/key_count.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <csignal>
#include <cstdint>

namespace talvoran {
namespace {

// Narrow words wrap within a few hundred or thousand keys; the processor's
// word runs the same code and wraps only past 2^32 (or 2^64) keys.
template <class Word>
void expect_exact_through_wraps(std::uint64_t start, std::uint64_t keys) {
  BasicKeyCount<Word> count(start);
  ASSERT_EQ(count.value_in_handler(), start);
  for (std::uint64_t i = 1; i <= keys; ++i) {
    count.add_one();
    ASSERT_EQ(count.value(), start + i);
    ASSERT_EQ(count.value_in_handler(), start + i) << "after " << i << " keys";
  }
}

TEST(KeyCount, HandlerSeesTheWholeCountPastEveryWrapOfItsWord) {
  expect_exact_through_wraps<std::uint8_t>(0, 10'000);
  expect_exact_through_wraps<std::uint16_t>(0, 300'000);
}

TEST(KeyCount, WholeCountPast32Bits) {
  expect_exact_through_wraps<std::uint8_t>(0xFFFF'FF00u, 1'000);
  expect_exact_through_wraps<std::uint32_t>(0xFFFF'FFF0u, 1'000);
  expect_exact_through_wraps<KeyCount::Word>(0x1'0000'0000u * 7 - 3, 1'000);
}

TEST(KeyCount, ReadWithoutLocksOnThisProcessor) {
  EXPECT_TRUE(KeyCount().lock_free());
}

// A real handler, interrupting the counting wherever the timer strikes: it
// must see the count before or after the key being added, never another.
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

TEST(KeyCount, HandlerInterruptingTheCountSeesItExact) {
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
