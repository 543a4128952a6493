// SPDX-License-Identifier: MIT
// The key queue: keys typed ahead, oldest first. The key source appends its
// events straight to the queue's own storage (arrivals()), and the capture
// then keeps the keys among them in place (keep_arrived), so a key is
// written once on its way in and never moved again: taking one only steps
// past it, and the storage starts again from its beginning whenever the
// queue runs empty, which keeps the capacity it has grown to.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include "console/key_source.h"
#include "console/keys.h"

namespace talvoran {

class KeyQueue {
 public:
  bool empty() const { return head_ == events_.size(); }
  std::size_t size() const { return events_.size() - head_; }
  const Key& front() const { return events_[head_].key; }

  void push_back(Key key) { events_.push_back({InputEvent::Kind::key, key}); }
  void pop_front() {
    if (++head_ == events_.size()) clear();
  }
  void clear() {
    events_.clear();
    head_ = 0;
  }

  // Where a key source appends what has arrived. Keys taken long ago are
  // dropped first, so a queue that never runs empty (a terminal typed at
  // faster than it is read) does not grow without end.
  std::vector<InputEvent>& arrivals() {
    if (head_ >= kSteppedPastLimit && head_ * 2 >= events_.size()) {
      events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    arrived_from_ = events_.size();
    return events_;
  }

  // Passes every event that arrived since arrivals() to `take`, which
  // returns the key to queue, if any; the others are removed.
  template <typename Take>
  void keep_arrived(Take take) {
    std::size_t kept = arrived_from_;
    for (std::size_t i = arrived_from_; i < events_.size(); ++i) {
      if (std::optional<Key> key = take(events_[i]))
        events_[kept++] = {InputEvent::Kind::key, *key};
    }
    events_.resize(kept);
    if (empty()) clear();
  }

  // The queued keys, oldest first.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Key;
    using difference_type = std::ptrdiff_t;
    using pointer = const Key*;
    using reference = const Key&;
    const_iterator() = default;
    explicit const_iterator(const InputEvent* at) : at_(at) {}
    const Key& operator*() const { return at_->key; }
    const Key* operator->() const { return &at_->key; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++at_;
      return was;
    }
    friend bool operator==(const_iterator, const_iterator) = default;

   private:
    const InputEvent* at_ = nullptr;
  };
  const_iterator begin() const { return const_iterator(events_.data() + head_); }
  const_iterator end() const { return const_iterator(events_.data() + events_.size()); }

 private:
  static constexpr std::size_t kSteppedPastLimit = 4096;

  std::vector<InputEvent> events_;  // from head_ on, every one a key
  std::size_t head_ = 0;
  std::size_t arrived_from_ = 0;
};

}  // namespace talvoran
