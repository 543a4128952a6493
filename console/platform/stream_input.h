// Keys from a standard input that is a file or a pipe: each byte is a
// character key, with no special keys and no decoding; the end of the input
// is reported once. Bytes are read only while the console wants keys, in
// small chunks, so that what the run does not use stays unread.
#pragma once

#include <cstddef>

#include "console/key_source.h"
#include "console/signal_events.h"

namespace talvoran {

class StreamInput : public KeySource {
 public:
  static constexpr std::size_t kChunk = 64;

  StreamInput(int fd, SignalEvents& signals) : fd_(fd), signals_(signals) {}
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;

 private:
  int fd_;
  SignalEvents& signals_;
  bool ended_ = false;
};

}  // namespace talvoran
