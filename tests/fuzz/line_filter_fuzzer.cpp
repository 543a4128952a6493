// SPDX-License-Identifier: MIT
// The line filter on any bytes, given out in reads of any sizes: one line
// comes out for each line that goes in, each an answer of its mode's form or
// empty; every empty answer of a line that is not blank has its one message,
// and the status says whether there was any. A line of 4097 blanks or more
// is no blank line.
//
// The first byte chooses the mode (its low bit) and the size of the reads
// (the rest, 1 to 127 bytes; 0 for reads as large as the filter asks).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "app/script_modes.h"

using namespace talvoran;

namespace {

struct Streams : ScriptStreams {
  std::string_view input;
  std::size_t chunk = 0;
  std::string output, errors;

  std::ptrdiff_t read_input(char* buffer, std::size_t size, std::string&) override {
    std::size_t n = std::min({size, input.size(), chunk ? chunk : size});
    input.copy(buffer, n);
    input.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }
  void write_output(std::string_view text) override { output += text; }
  void write_errors(std::string_view text) override { errors += text; }
};

// A blank line has no answer and no fault, unless it is longer than any
// line the filter reads.
bool blank(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.size() <= 4096 && line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::regex square("[A-R][A-S][0-9][0-9][A-X][A-X]"),
      position("-?[0-9]+(\\.[0-9][0-9]?)? -?[0-9]+(\\.[0-9][0-9]?)?");
  RunMode mode = data[0] & 1 ? RunMode::from_square : RunMode::from_position;
  Streams streams;
  streams.chunk = data[0] >> 1;
  streams.input = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string input(streams.input);
  int status = filter_lines(mode, streams);

  std::size_t at = 0, out = 0, failed = 0;
  while (at < input.size()) {
    std::size_t end = std::min(input.find('\n', at), input.size());
    std::size_t answer_end = streams.output.find('\n', out);
    if (answer_end == std::string::npos) std::abort();  // a line without its answer
    std::string answer = streams.output.substr(out, answer_end - out);
    if (answer.empty()) {
      failed += !blank(std::string_view(input).substr(at, end - at));
    } else if (!std::regex_match(answer, mode == RunMode::from_square ? position : square)) {
      std::abort();
    }
    at = end + 1;
    out = answer_end + 1;
  }
  if (out != streams.output.size()) std::abort();  // more answers than lines
  if (static_cast<std::size_t>(std::count(streams.errors.begin(), streams.errors.end(), '\n')) !=
      failed)
    std::abort();
  if (status != (failed > 0 ? 1 : 0)) std::abort();
  return 0;
}
