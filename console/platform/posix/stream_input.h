// SPDX-License-Identifier: MIT
// Keys from a standard input that is a file or a pipe: each byte is a
// character key, with no special keys and no decoding; the end of the input
// is reported once. A regular file is read in large chunks without waiting,
// and what the run has not used is given back with lseek at its end, so the
// next reader of the same file starts right after the last key used. What is
// read from a pipe cannot be given back, so a pipe is read only a little at a
// time and only while the console wants keys.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_source.h"
#include "console/platform/posix/signal_events.h"

namespace talvoran {

class StreamInput : public KeySource {
 public:
  static constexpr std::size_t kFileChunk = 65536;
  static constexpr std::size_t kPipeChunk = 64;

  StreamInput(int fd, SignalEvents& signals);
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  void give_back_unused(std::uint64_t keys_used) override;
  std::chrono::milliseconds now() const override;
  // Only a SIGINT adds to what a look that wants no keys reports.
  const volatile std::sig_atomic_t* quiet_unless() const override { return signals_.break_flag(); }

  // Where a run that has used this many keys leaves the file: -1 when the
  // input is not a regular file, whose bytes cannot be given back.
  off_t offset_after(std::uint64_t keys_used) const;

 private:
  void take_chunk(std::vector<InputEvent>& events, std::size_t size);
  enum class Woken { nothing, input, signal };
  Woken wait(int fd, int timeout_ms);
  void wait_and_read(std::vector<InputEvent>& events, int timeout_ms, bool read_input);

  int fd_;
  SignalEvents& signals_;
  bool regular_file_ = false;
  off_t start_offset_ = -1;  // the file offset the run found
  bool ended_ = false;
  std::vector<char> buffer_;
};

}  // namespace talvoran
