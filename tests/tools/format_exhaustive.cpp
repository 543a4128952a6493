// SPDX-License-Identifier: MIT
// Compares format_number with the exact decimal formatter for every Number
// of magnitude [2^-19, 10^20), both signs, and with the text of its steps
// taken one by one (format_number_by_steps) for every bit pattern of a
// single, on all cores; prints the counts of mismatches and the first few
// of them. With an argument K/N it checks only the K-th of N shares of each
// range, in one thread: the wasm build runs N processes instead of threads,
// whose every allocation would wait on one lock there.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arithmetic/number_format.h"
#include "tests/support/exact_decimal.h"
#include "tests/support/number_text_steps.h"

namespace {

// The chunks of a range a run takes: those whose number is part modulo
// parts. One share takes them all, on every core.
struct Share {
  unsigned part = 0;
  unsigned parts = 1;
};

// Every magnitude from first up to (not including) last, with both signs,
// the text of format_number against want(x); returns the mismatches. No
// 64-bit atomic: 32-bit processors have none without libatomic.
std::uint64_t compare_all(Share share, const char* name, std::uint32_t first, std::uint32_t last,
                          const std::function<std::string(float)>& want) {
  constexpr std::uint32_t kChunk = 1 << 20;
  constexpr int kShown = 10;
  std::atomic<std::uint32_t> next{0};  // the next chunk of this share, counted in it
  std::uint64_t mismatches = 0;
  std::uint64_t compared = 0;
  std::mutex report;  // the lines shown and the totals
  int shown = 0;

  auto work = [&] {
    std::uint64_t local_mismatches = 0;
    std::uint64_t local_compared = 0;
    for (;;) {
      std::uint64_t chunk = share.part + std::uint64_t{share.parts} * next.fetch_add(1);
      std::uint64_t start = first + chunk * kChunk;
      if (start >= last) break;
      auto from = static_cast<std::uint32_t>(start);
      std::uint32_t to = std::min(from + kChunk, last);
      for (std::uint32_t magnitude = from; magnitude < to; ++magnitude) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
          std::uint32_t bits = magnitude | sign;
          float x = std::bit_cast<float>(bits);
          std::string got = talvoran::format_number(x);
          std::string wanted = want(x);
          ++local_compared;
          if (got == wanted) continue;
          ++local_mismatches;
          std::lock_guard lock(report);
          if (shown++ < kShown) {
            std::printf("%08X: \"%s\", %s \"%s\"\n", bits, got.c_str(), name, wanted.c_str());
          }
        }
      }
    }
    std::lock_guard lock(report);
    mismatches += local_mismatches;
    compared += local_compared;
  };

  if (share.parts > 1) {
    work();
  } else {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < cores; ++i) threads.emplace_back(work);
    for (auto& t : threads) t.join();
  }
  std::printf("%llu Numbers compared with the %s text, %llu mismatches\n",
              static_cast<unsigned long long>(compared), name,
              static_cast<unsigned long long>(mismatches));
  return mismatches;
}

// Reads K/N, 0 <= K < N <= 4096, into share.
bool read_share(const char* text, Share& share) {
  char* end = nullptr;
  unsigned long part = std::strtoul(text, &end, 10);
  if (end == text || *end != '/') return false;
  const char* rest = end + 1;
  unsigned long parts = std::strtoul(rest, &end, 10);
  if (end == rest || *end != '\0' || parts == 0 || parts > 4096 || part >= parts) return false;
  share = {static_cast<unsigned>(part), static_cast<unsigned>(parts)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvoran;
  Share share;
  if (argc > 2 || (argc == 2 && !read_share(argv[1], share))) {
    std::fprintf(stderr, "usage: format_exhaustive [K/N]  (the K-th of N shares, K from 0)\n");
    return 2;
  }
  std::uint64_t mismatches =
      compare_all(share, "exact", testing::kExactLowBits, testing::kExactHighBits,
                  [](float x) { return testing::exact_display_text(x); });
  mismatches += compare_all(share, "steps'", 0, std::uint32_t{1} << 31,
                            [](float x) { return testing::format_number_by_steps(x); });
  return mismatches == 0 ? 0 : 1;
}
