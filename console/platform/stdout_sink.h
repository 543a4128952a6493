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

  // A terminal that cannot place the cursor (TERM=dumb), with its carriage
  // return (empty where it has none): an edit of a typed line is shown as
  // the line written anew, and the run ends at the start of a line.
  void write_lines_anew(std::string carriage_return);
  bool shows_lines_anew() const override { return lines_anew_; }
  void show_line_anew(std::size_t old_length, std::string_view text) override;
  // Ends the last line where it is open, on a terminal written in lines.
  void close_line();

 private:
  void hand_on() override;
  void write_out(std::size_t n);
  void keep_line(std::string_view written);

  Writer write_;
  FailureAction on_failure_;
  // A block, and room beyond it for the bytes that pass it.
  std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize + kLargestRoom);
  bool broken_ = false;  // a write failed: the rest of the output is dropped
  bool lines_anew_ = false;
  std::string carriage_return_;
  std::string line_;  // on a terminal written in lines: what its current line shows
};

}  // namespace talvoran
