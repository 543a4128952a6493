// SPDX-License-Identifier: MIT
#include "console/platform/stdout_sink.h"

#include <cstring>

namespace talvoran {

void StdoutSink::flush() {
  write_out(static_cast<std::size_t>(next_ - buffer_.get()));
}

void StdoutSink::hand_on() {
  write_out(kBufferSize);
}

// Writes the first n bytes held and moves the rest to the front.
void StdoutSink::write_out(std::size_t n) {
  char* buffer = buffer_.get();
  std::size_t rest = static_cast<std::size_t>(next_ - buffer) - n;
  if (!broken_ && n > 0) {
    if (int error = write_(std::string_view(buffer, n)); error != 0) {
      broken_ = true;
      next_ = buffer;
      on_failure_(error);
      return;
    }
  }
  if (broken_) rest = 0;  // dropped
  std::memmove(buffer, buffer + n, rest);
  next_ = buffer + rest;
}

}  // namespace talvoran
