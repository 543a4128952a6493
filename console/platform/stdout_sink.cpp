#include "console/platform/stdout_sink.h"

#include <cerrno>

#include "console/platform/fd_io.h"

namespace talvoran {

void StdoutSink::write(std::string_view bytes) {
  if (broken_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void StdoutSink::flush() {
  if (!broken_ && !buffer_.empty() && !write_all(fd_, buffer_)) {
    broken_ = true;
    on_failure_(errno);
  }
  buffer_.clear();
}

}  // namespace talvoran
