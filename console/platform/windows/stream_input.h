// SPDX-License-Identifier: MIT
// Keys from a standard input that is not the console (a file, a pipe, a
// device such as NUL): each byte is a character key, with no special keys
// and no decoding, read as it stands (no end at Ctrl+Z, no CR LF made into
// LF); the end of the input is reported once. A disk file is read in large
// chunks without waiting, and what the run has not used is given back by
// setting its file pointer at the end, so the next reader of the same file
// starts right after the last key used. What is read from a pipe cannot be
// given back, and a pipe cannot be waited on: a thread of its own reads it
// a little at a time, only while the console wants keys, and the wait
// sleeps on that thread's word and the control handler's wake event.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_source.h"
#include "console/platform/windows/control_events.h"
#include "console/platform/windows/win32.h"

namespace talvoran {

class StreamInput : public KeySource {
 public:
  static constexpr std::size_t kFileChunk = 65536;
  static constexpr std::size_t kPipeChunk = 64;

  StreamInput(HANDLE input, ControlEvents& events);
  ~StreamInput() override;
  StreamInput(const StreamInput&) = delete;
  StreamInput& operator=(const StreamInput&) = delete;

  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;
  void give_back_unused(std::uint64_t keys_used) override;
  // Only a break adds to what a look that wants no keys reports.
  const volatile std::sig_atomic_t* quiet_unless() const override { return control_.break_flag(); }

  // Where a run that has used this many keys leaves the file: -1 when the
  // input is not a disk file, whose bytes cannot be given back.
  std::int64_t offset_after(std::uint64_t keys_used) const;

 private:
  struct PipeReader;
  void take_bytes(std::vector<InputEvent>& events, const char* bytes, std::size_t n, bool ended);
  void read_file(std::vector<InputEvent>& events);
  void wait_and_read(std::vector<InputEvent>& events, int timeout_ms, bool read_input);

  HANDLE input_;
  ControlEvents& control_;
  bool disk_file_ = false;
  std::int64_t start_offset_ = -1;  // the file pointer the run found
  bool ended_ = false;
  std::vector<char> buffer_;      // a disk file's chunk
  PipeReader* reader_ = nullptr;  // anything else's reading thread, started at the first read
  bool asked_ = false;            // the reader is reading a chunk for the console
};

}  // namespace talvoran
