// Standard output as a byte sink: buffered, written out on flush or when the
// buffer is full. A reader that has gone away (a closed pipe) makes the rest
// of the output vanish; the run goes on and ends as it would.
#pragma once

#include <string>

#include "console/byte_sink.h"

namespace talvoran {

class StdoutSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  explicit StdoutSink(int fd = 1) : fd_(fd) {}
  ~StdoutSink() override { flush(); }
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  int fd_;
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace talvoran
