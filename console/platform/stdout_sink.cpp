#include "console/platform/stdout_sink.h"

#include "console/platform/fd_io.h"

namespace talvoran {

void StdoutSink::write(std::string_view bytes) {
  if (broken_) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void StdoutSink::flush() {
  if (!broken_ && !buffer_.empty() && !write_all(fd_, buffer_)) broken_ = true;
  buffer_.clear();
}

}  // namespace talvoran
