// SPDX-License-Identifier: MIT
// What signal handlers leave for the readers of input: a descriptor that
// becomes readable when a signal has come (to wake a poll()), and the break
// that a SIGINT stands for.
#pragma once

#include <csignal>

namespace talvoran {

class SignalEvents {
 public:
  virtual ~SignalEvents() = default;
  virtual int wake_fd() const = 0;  // -1: no signals are watched
  virtual void drain() = 0;         // empties wake_fd once it has woken a poll
  virtual bool take_break() = 0;    // a SIGINT has come since the last call
  // The flag a SIGINT sets, for a reader that looks at it without a call;
  // nullptr when there is none.
  virtual const volatile std::sig_atomic_t* break_flag() const { return nullptr; }
};

}  // namespace talvoran
