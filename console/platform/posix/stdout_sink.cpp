// SPDX-License-Identifier: MIT
#include "console/platform/posix/stdout_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/platform/posix/fd_io.h"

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
  if (!broken_ && held_ > 0 && !write_all(fd_, std::string_view(buffer_.get(), held_))) {
    broken_ = true;
    on_failure_(errno);
  }
  held_ = 0;
}

}  // namespace talvoran
