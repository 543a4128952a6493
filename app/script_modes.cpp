// SPDX-License-Identifier: MIT
#include "app/script_modes.h"

#include <cstring>
#include <memory>

#include "app/script_answers.h"

namespace talvoran {
namespace {

constexpr std::string_view kName = "talvoran: ";

// A line is read whole up to this length; a longer one is no position or
// square, and only its length is kept, so that memory stays the same for
// input of any shape.
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kReadSize = 65536;
// Output is handed on in blocks of about this size, and before every read.
constexpr std::size_t kOutputBlock = 65536;

bool answer(RunMode mode, Notation notation, std::string_view first, std::string_view second,
            std::string& out, std::string& fault) {
  if (mode == RunMode::from_position) return answer_position(first, second, out, fault, notation);
  return answer_square(first, out, fault, notation);
}

class LineFilter {
 public:
  LineFilter(RunMode mode, Notation notation, ScriptStreams& streams)
      : mode_(mode), notation_(notation), streams_(streams) {
    out_.reserve(kOutputBlock + kLongestLine);
    pending_.reserve(kLongestLine + 1);
  }

  int run() {
    auto buffer = std::make_unique<char[]>(kReadSize);
    std::string why;
    for (;;) {
      flush();
      std::ptrdiff_t n = streams_.read_input(buffer.get(), kReadSize, why);
      if (n < 0) {
        // A line cut short by the failure is not converted: its end might
        // have changed the answer.
        report(std::string(kName) + "cannot read standard input: " + why);
        failed_ = true;
        break;
      }
      if (n == 0) {
        if (!pending_.empty() || pending_too_long_) take_pending();
        break;
      }
      take(std::string_view(buffer.get(), static_cast<std::size_t>(n)));
    }
    flush();
    return failed_ ? kNotConvertedStatus : kConvertedStatus;
  }

 private:
  // The lines that end in `bytes`; the start of the next is kept.
  void take(std::string_view bytes) {
    while (!bytes.empty()) {
      const void* end = std::memchr(bytes.data(), '\n', bytes.size());
      if (!end) break;
      auto length = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data());
      if (pending_.empty() && !pending_too_long_) {
        line(bytes.substr(0, length), false);
      } else {
        keep(bytes.substr(0, length));
        take_pending();
      }
      bytes.remove_prefix(length + 1);
    }
    keep(bytes);
  }

  void keep(std::string_view part) {
    std::size_t room = kLongestLine + 1 - pending_.size();
    if (part.size() > room) pending_too_long_ = true;
    pending_.append(part.substr(0, room));
  }

  void take_pending() {
    line(pending_, pending_too_long_);
    pending_.clear();
    pending_too_long_ = false;
  }

  // One line without its LF; a CR before the LF is part of the line end.
  void line(std::string_view text, bool too_long) {
    ++number_;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    too_long = too_long || text.size() > kLongestLine;
    if (too_long) {
      fault_ = "line longer than " + std::to_string(kLongestLine) + " bytes";
    } else if (is_blank(text)) {
      out_ += '\n';
      return;
    } else if (convert(text)) {
      out_ += '\n';
      if (out_.size() >= kOutputBlock) flush();
      return;
    }
    failed_ = true;
    report(std::string(kName) + "line " + std::to_string(number_) + ": " + fault_);
    out_ += '\n';
  }

  bool convert(std::string_view text) {
    if (mode_ != RunMode::from_position) return answer(mode_, notation_, text, {}, out_, fault_);
    std::string_view lat, lon;
    return split_position(text, lat, lon, fault_) &&
           answer(mode_, notation_, lat, lon, out_, fault_);
  }

  // A message goes after the answers before it, whatever the two streams are.
  void report(const std::string& message) {
    flush();
    streams_.write_errors(message + "\n");
  }

  void flush() {
    if (out_.empty()) return;
    streams_.write_output(out_);
    out_.clear();
  }

  RunMode mode_;
  Notation notation_;
  ScriptStreams& streams_;
  std::string out_;
  std::string pending_;  // the start of a line that a read left unfinished
  bool pending_too_long_ = false;
  std::string fault_;
  unsigned long long number_ = 0;  // of the last line taken, counted from 1
  bool failed_ = false;
};

int convert_once(const CommandLine& line, ScriptStreams& streams) {
  std::string out, fault;
  std::string_view second = line.values.size() > 1 ? line.values[1] : std::string_view();
  if (!answer(line.mode, line.notation, line.values[0], second, out, fault)) {
    streams.write_errors(std::string(kName) + fault + "\n");
    return kNotConvertedStatus;
  }
  streams.write_output(out + "\n");
  return kConvertedStatus;
}

}  // namespace

int filter_lines(RunMode mode, ScriptStreams& streams, Notation notation) {
  return LineFilter(mode, notation, streams).run();
}

int run_script_mode(const CommandLine& line, ScriptStreams& streams) {
  switch (line.mode) {
    case RunMode::help:
      streams.write_output(kHelpText);
      return kConvertedStatus;
    case RunMode::version:
      streams.write_output(kVersionText);
      return kConvertedStatus;
    case RunMode::from_position:
    case RunMode::from_square:
      if (line.values.empty()) return filter_lines(line.mode, streams, line.notation);
      return convert_once(line, streams);
    case RunMode::misuse:
    case RunMode::screens:
      break;
  }
  streams.write_errors(std::string(kName) + line.fault + "\n");
  return kMisuseStatus;
}

}  // namespace talvoran
