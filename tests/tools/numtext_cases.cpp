// SPDX-License-Identifier: MIT
// Requests for the number-text probe (numtext) and the exact answers it must
// give them: the display text of Numbers drawn evenly from the whole range
// that the plain exact formatter covers, both signs, with the edges of the
// range and of every decade among them. The answers come from that
// formatter alone, so the probe is checked exactly wherever it runs (under
// an emulator included).
//   numtext_cases requests COUNT   one request a line
//   numtext_cases answers COUNT    the answer to each, a line each
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "tests/support/exact_decimal.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  ::_setmode(::_fileno(stdout), _O_BINARY);
#endif
  if (argc != 3 ||
      (std::strcmp(argv[1], "requests") != 0 && std::strcmp(argv[1], "answers") != 0)) {
    std::fprintf(stderr, "usage: numtext_cases requests|answers COUNT\n");
    return 2;
  }
  bool requests = std::strcmp(argv[1], "requests") == 0;
  long count = std::strtol(argv[2], nullptr, 10);
  using talvoran::testing::kExactHighBits;
  using talvoran::testing::kExactLowBits;
  std::vector<std::uint32_t> patterns = {kExactLowBits, kExactHighBits - 1};
  for (float decade = 1e-5f; decade < 1e20f; decade *= 10) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(decade);
    for (std::uint32_t near : {bits - 1, bits, bits + 1}) patterns.push_back(near);
  }
  const std::uint64_t span = kExactHighBits - kExactLowBits;
  for (long i = 0; i < count; ++i)
    patterns.push_back(kExactLowBits +
                       static_cast<std::uint32_t>(span * static_cast<std::uint64_t>(i) /
                                                  static_cast<std::uint64_t>(count)));
  for (std::uint32_t magnitude : patterns) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      std::uint32_t bits = magnitude | sign;
      if (requests) {
        std::printf("format %08X\n", bits);
      } else {
        std::printf("%s\n",
                    talvoran::testing::exact_display_text(std::bit_cast<float>(bits)).c_str());
      }
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
