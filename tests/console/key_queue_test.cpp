// SPDX-License-Identifier: MIT
#include "console/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoran {
namespace {

InputEvent key_event(char ch) {
  return {InputEvent::Kind::key, character_key(static_cast<std::uint8_t>(ch))};
}

// What arrives is kept or dropped in place, and the keys come out oldest
// first, whether the queue runs empty between looks or never does; a queue
// that never runs empty still keeps only about as much as it holds.
TEST(KeyQueue, KeysComeOutInOrderAndTheStorageStaysBounded) {
  KeyQueue q;
  std::string sent, got;
  char next = 'a';
  auto arrive = [&](int n) {
    std::vector<InputEvent>& events = q.arrivals();
    for (int i = 0; i < n; ++i) {
      events.push_back({InputEvent::Kind::break_key, {}});  // dropped by the capture
      events.push_back(key_event(next));
      sent += next;
      next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    }
    q.keep_arrived([](const InputEvent& e) -> std::optional<Key> {
      if (e.kind != InputEvent::Kind::key) return std::nullopt;
      return e.key;
    });
  };
  auto take = [&](int n) {
    for (int i = 0; i < n && !q.empty(); ++i) {
      got += static_cast<char>(q.front().code);
      q.pop_front();
    }
  };
  arrive(5);
  take(5);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.arrivals().size(), 0u);  // an empty queue starts again at the front
  arrive(1);
  for (int round = 0; round < 100000; ++round) {
    arrive(3);
    take(3);  // one key always stays queued
    ASSERT_EQ(q.size(), 1u);
    ASSERT_LT(q.arrivals().size(), 3 * 4096u) << round;
  }
  std::string queued;
  for (const Key& key : q) queued += static_cast<char>(key.code);
  take(1);
  EXPECT_EQ(got, sent);
  EXPECT_EQ(queued, sent.substr(sent.size() - 1));
}

}  // namespace
}  // namespace talvoran
