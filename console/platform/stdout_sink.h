// SPDX-License-Identifier: MIT
// Standard output as a byte sink: its bytes are built in a buffer, written
// out on flush (before every wait of the program) and in blocks of
// kBufferSize whenever it holds that many. The writing itself is the
// system's: a function that writes all the bytes it is given, or answers
// the system's error number. A write that fails ends the run
// (output_failure.h); a test may hand in another reaction, after which the
// rest of the output is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/byte_sink.h"
#include "console/platform/output_failure.h"

namespace talvoran {

class StdoutSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 65536;
  // Writes every byte and answers 0, or answers why it could not.
  using Writer = std::function<int(std::string_view bytes)>;
  using FailureAction = std::function<void(int error)>;

  explicit StdoutSink(Writer write, FailureAction on_failure = end_on_output_failure)
      : write_(std::move(write)), on_failure_(std::move(on_failure)) {
    next_ = buffer_.get();
    full_ = next_ + kBufferSize;
  }
  ~StdoutSink() override { flush(); }
  void flush() override;

 private:
  void hand_on() override;
  void write_out(std::size_t n);

  Writer write_;
  FailureAction on_failure_;
  // A block, and room beyond it for the bytes that pass it.
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize + kLargestRoom);
  bool broken_ = false;  // a write failed: the rest of the output is dropped
};

}  // namespace talvoran
