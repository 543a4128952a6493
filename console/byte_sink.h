// SPDX-License-Identifier: MIT
// A redirected standard output: printed text as bytes. The console builds
// them in place at the end of the sink's buffer (room, then added); the sink
// hands what it holds on in large blocks once it has enough, and on flush.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace talvoran {

class ByteSink {
 public:
  // The most that may be written at room() before added() is called.
  static constexpr std::size_t kLargestRoom = 512;

  virtual ~ByteSink() = default;

  // Where the next bytes go, at most kLargestRoom of them; then added()
  // tells how many were written there.
  char* room() const { return next_; }
  void added(std::size_t n) {
    next_ += n;
    if (next_ >= full_) hand_on();
  }

  // Bytes of any length, by room and added.
  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t n = std::min(bytes.size(), kLargestRoom);
      std::memcpy(room(), bytes.data(), n);
      added(n);
      bytes.remove_prefix(n);
    }
  }

  // Hands on everything written so far.
  virtual void flush() = 0;

  // Whether the output is a terminal written in lines (TERM=dumb), which
  // shows an edit of a typed line as the line written anew, not as more
  // text after it.
  virtual bool shows_lines_anew() const { return false; }
  // The current line ends with `old_length` bytes of a typed line: shows it
  // with `text` in their place, from the line's start.
  virtual void show_line_anew(std::size_t /*old_length*/, std::string_view /*text*/) {}

 protected:
  // Called once the bytes held reach full_: hands on some or all of them and
  // sets next_ and full_ again, with kLargestRoom of buffer from next_ on.
  virtual void hand_on() = 0;

  char* next_ = nullptr;  // where the next byte goes
  char* full_ = nullptr;  // held bytes that reach this point are handed on
};

}  // namespace talvoran
