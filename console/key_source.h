// SPDX-License-Identifier: MIT
// Where keys come from: the terminal's keyboard, or the bytes of a redirected
// standard input.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <vector>

#include "console/keys.h"

namespace talvoran {

struct InputEvent {
  enum class Kind : unsigned char {
    key,           // a key for the control-key capture and the key queue
    break_key,     // Ctrl+Break, or its stand-ins
    pause_key,     // Ctrl+NumLock, or its stand-in
    end_of_input,  // a redirected standard input has ended
    toggle_key,    // Ins, in any of its forms: a key, but discarded during a pause
  };
  Kind kind = Kind::key;
  Key key{};
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The timeout of a wait that has no deadline: it lasts until something comes.
inline constexpr int kNoDeadline = -1;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends every event that has arrived. When none has, waits for one, at
  // most timeout_ms, or with kNoDeadline for as long as it takes, and
  // returns as soon as one arrives. A signal that has come ends the wait too,
  // event or not, so that the caller can act on it (a window change is
  // answered by the display when the caller brings it up to date). With
  // want_keys false the caller has keys enough queued: a source may then hold
  // back key bytes it has not read yet (a redirected input is read only as it
  // is used), but still reports the break and pause keys.
  virtual void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) = 0;
  // The clock the waits are measured by, from any fixed start: a wait that
  // an event cut short goes on for the time it has left.
  virtual std::chrono::milliseconds now() const = 0;
  // The run is over and has used this many of the keys read: a source that
  // can gives back the bytes of the rest to whoever reads its input next.
  virtual void give_back_unused(std::uint64_t /*keys_used*/) {}
  // For a source whose looks that want no keys and may not wait have nothing
  // to report unless this flag is set (a redirected input, which only a
  // signal can add to): the console skips such looks while it is 0. nullptr
  // for a source that must always be asked.
  virtual const volatile std::sig_atomic_t* quiet_unless() const { return nullptr; }
};

}  // namespace talvoran
