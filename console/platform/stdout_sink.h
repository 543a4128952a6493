// SPDX-License-Identifier: MIT
// Standard output as a byte sink: buffered, written out on flush (before
// every wait of the program) and whenever kBufferSize bytes are held. The
// writing itself is the system's: a function that writes all the bytes it
// is given, or answers the system's error number. A write that fails ends
// the run (output_failure.h); a test may hand in another reaction, after
// which the rest of the output is dropped.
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
      : write_(std::move(write)), on_failure_(std::move(on_failure)) {}
  ~StdoutSink() override { flush(); }
  void write(std::string_view bytes) override;
  void flush() override;

 private:
  Writer write_;
  FailureAction on_failure_;
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
  std::size_t held_ = 0;  // bytes in buffer_
  bool broken_ = false;
};

}  // namespace talvoran
