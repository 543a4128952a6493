// SPDX-License-Identifier: MIT
// The count of keys taken for the program's use: where a redirected input
// stands. The program's one thread counts; a handler that ends the run reads
// the count to give back the input not used, with the counting stopped
// between any two of its instructions: a signal handler on that thread, or
// on Windows the console's control handler on a thread of its own, which
// suspends the program's first.
//
// A handler may read only lock-free atomics, and not every processor has a
// lock-free 64-bit one (ARMv5, 32-bit MIPS): there the compiler calls
// libatomic. So the handler reads a word of the processor's own width, which
// wraps, and a 64-bit base published with the word's value (the mark) at the
// time:
//   count = base + (word - mark), the difference taken modulo the word,
// exact while the word has moved less than its whole range since the mark.
// Each time it has moved half the range, the thread writes {count, word}
// into the one of two slots that the handler is not pointed at, and only
// then points the handler at it, with one store of a word. So at every
// instruction the handler's slot is written whole and its difference is
// below the word's range: the count stays exact past 2^32 keys where the
// word has 32 bits.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace talvoran {

template <class W>
class BasicKeyCount {
 public:
  using Word = W;

 private:
  // No wider than the processor: its loads and stores are single
  // instructions, lock-free without libatomic (which the program does not
  // link, so a wider word would not build), on every processor; on ARMv5 the
  // compiler knows that only at run time (lock_free()).
  static_assert(std::is_unsigned_v<Word> && sizeof(Word) <= sizeof(void*));

 public:
  // Counting from start.
  explicit BasicKeyCount(std::uint64_t start = 0) : count_(start) { slots_[0] = {start, 0}; }
  BasicKeyCount(const BasicKeyCount&) = delete;
  BasicKeyCount& operator=(const BasicKeyCount&) = delete;

  // The counting thread's own.
  std::uint64_t value() const { return count_; }
  void add_one() {
    ++count_;
    Word word = static_cast<Word>(word_.load(std::memory_order_relaxed) + 1);
    word_.store(word, std::memory_order_relaxed);
    const Slot& slot = slots_[active_.load(std::memory_order_relaxed)];
    if (static_cast<Word>(word - slot.mark) >= kRepublishAt) publish(word);
  }

  // The count as a signal handler sees it, safe between any two
  // instructions of add_one().
  std::uint64_t value_in_handler() const {
    const Slot& slot = slots_[active_.load(std::memory_order_acquire)];
    return slot.base + static_cast<Word>(word_.load(std::memory_order_relaxed) - slot.mark);
  }

  bool lock_free() const { return word_.is_lock_free() && active_.is_lock_free(); }

 private:
  static constexpr Word kRepublishAt = Word{1} << (std::numeric_limits<Word>::digits - 1);

  struct Slot {
    std::uint64_t base = 0;
    Word mark = 0;
  };

  void publish(Word word) {
    Word next = static_cast<Word>(1 - active_.load(std::memory_order_relaxed));
    slots_[next] = {count_, word};
    // Release and acquire: a handler on another thread reads the slot whole
    // too. (A barrier only every 2^31 keys and at the handler's read.)
    active_.store(next, std::memory_order_release);
  }

  std::uint64_t count_;
  std::atomic<Word> word_{0};
  Slot slots_[2];
  std::atomic<Word> active_{0};
};

using KeyCount = BasicKeyCount<std::uintptr_t>;

}  // namespace talvoran
