// SPDX-License-Identifier: MIT
// Standard output as a byte sink: its bytes are built in a buffer, written
// out on flush (before every wait of the program) and in blocks of
// kBufferSize whenever it holds that many. A
// write that fails ends the run (output_failure.h); a test may hand in
// another reaction, after which the rest of the output is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/byte_sink.h"
#include "console/platform/output_failure.h"

namespace talvoran {

class StdoutSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 65536;
  using FailureAction = std::function<void(int error)>;

  explicit StdoutSink(int fd = 1, FailureAction on_failure = end_on_output_failure)
      : fd_(fd), on_failure_(std::move(on_failure)) {
    next_ = buffer_.get();
    full_ = next_ + kBufferSize;
  }
  ~StdoutSink() override { flush(); }
  void flush() override;

 private:
  void hand_on() override;
  void write_out(std::size_t n);

  int fd_;
  FailureAction on_failure_;
  // A block, and room beyond it for the bytes that pass it.
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize + kLargestRoom);
  bool broken_ = false;  // a write failed: the rest of the output is dropped
};

}  // namespace talvoran
