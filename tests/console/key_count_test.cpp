// SPDX-License-Identifier: MIT
#include "console/key_count.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace talvoran
