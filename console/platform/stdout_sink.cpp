// SPDX-License-Identifier: MIT
#include "console/platform/stdout_sink.h"

#include <algorithm>
#include <cstring>

namespace talvoran {

void StdoutSink::write(std::string_view bytes) {
  if (broken_) return;
  // Most writes are a few bytes: copied by hand, they cost less than a call.
  if (bytes.size() <= 16 && kBufferSize - held_ >= 16) {
    char* to = buffer_.get() + held_;
    for (char byte : bytes) *to++ = byte;
    held_ += bytes.size();
    return;
  }
  while (!bytes.empty() && !broken_) {
    std::size_t n = std::min(bytes.size(), kBufferSize - held_);
    std::memcpy(buffer_.get() + held_, bytes.data(), n);
    held_ += n;
    bytes.remove_prefix(n);
    if (held_ == kBufferSize) flush();
  }
}

void StdoutSink::flush() {
  if (!broken_ && held_ > 0) {
    if (int error = write_(std::string_view(buffer_.get(), held_)); error != 0) {
      broken_ = true;
      on_failure_(error);
    }
  }
  held_ = 0;
}

}  // namespace talvoran
