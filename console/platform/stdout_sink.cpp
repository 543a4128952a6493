// SPDX-License-Identifier: MIT
#include "console/platform/stdout_sink.h"

#include <cstring>

namespace talvoran {

void StdoutSink::flush() {
  write_out(static_cast<std::size_t>(next_ - buffer_.get()));
}

void StdoutSink::hand_on() {
  write_out(kBufferSize);
}

// Writes the first n bytes held and moves the rest to the front.
void StdoutSink::write_out(std::size_t n) {
  char* buffer = buffer_.get();
  std::size_t rest = static_cast<std::size_t>(next_ - buffer) - n;
  if (!broken_ && n > 0) {
    if (int error = write_(std::string_view(buffer, n)); error != 0) {
      broken_ = true;
      next_ = buffer;
      on_failure_(error);
      return;
    }
    if (lines_anew_) keep_line(std::string_view(buffer, n));
  }
  if (broken_) rest = 0;  // dropped
  std::memmove(buffer, buffer + n, rest);
  next_ = buffer + rest;
}

void StdoutSink::write_lines_anew(std::string carriage_return) {
  lines_anew_ = true;
  carriage_return_ = std::move(carriage_return);
}

// What the terminal's current line shows: the bytes since the last line end
// or carriage return.
void StdoutSink::keep_line(std::string_view written) {
  std::size_t end = written.find_last_of("\r\n");
  if (end != std::string_view::npos) {
    line_.clear();
    written.remove_prefix(end + 1);
  }
  line_.append(written);
}

// Back to the start of the line (or onto a new one, without a carriage
// return), the line with the new text; where the old text was longer, blanks
// over the rest, and the line once more, so that what follows comes after
// the text.
void StdoutSink::show_line_anew(std::size_t old_length, std::string_view text) {
  flush();
  std::string start = line_.substr(0, line_.size() - std::min(old_length, line_.size()));
  std::string out = carriage_return_.empty() ? std::string("\r\n") : carriage_return_;
  out += start;
  out += text;
  if (text.size() < old_length) {
    out.append(old_length - text.size(), ' ');
    out += carriage_return_.empty() ? std::string("\r\n") : carriage_return_;
    out += start;
    out += text;
  }
  write(out);
  flush();
}

void StdoutSink::close_line() {
  flush();
  if (!lines_anew_ || line_.empty()) return;
  write("\r\n");
  flush();
}

}  // namespace talvoran
