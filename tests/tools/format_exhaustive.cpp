// SPDX-License-Identifier: MIT
// Compares format_number with the exact decimal formatter for every Number
// of magnitude [2^-19, 10^20), both signs, and with the text of its steps
// taken one by one (format_number_by_steps) for every bit pattern of a
// single, on all cores; prints the counts of mismatches and the first few
// of them.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "arithmetic/number_format.h"
#include "tests/support/exact_decimal.h"
#include "tests/support/number_text_steps.h"

namespace {

// Every magnitude from first up to (not including) last, with both signs,
// the text of format_number against want(x); returns the mismatches. No
// 64-bit atomic: 32-bit processors have none without libatomic.
std::uint64_t compare_all(const char* name, std::uint32_t first, std::uint32_t last,
                          const std::function<std::string(float)>& want) {
  constexpr std::uint32_t kChunk = 1 << 20;
  constexpr int kShown = 10;
  std::atomic<std::uint32_t> next{first};  // last is at most 2^31: no wrap
  std::uint64_t mismatches = 0;
  std::uint64_t compared = 0;
  std::mutex report;  // the lines shown and the totals
  int shown = 0;

  auto work = [&] {
    std::uint64_t local_mismatches = 0;
    std::uint64_t local_compared = 0;
    for (;;) {
      std::uint32_t from = next.fetch_add(kChunk);
      if (from >= last) break;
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

  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < cores; ++i) threads.emplace_back(work);
  for (auto& t : threads) t.join();
  std::printf("%llu Numbers compared with the %s text, %llu mismatches\n",
              static_cast<unsigned long long>(compared), name,
              static_cast<unsigned long long>(mismatches));
  return mismatches;
}

}  // namespace

int main() {
  using namespace talvoran;
  std::uint64_t mismatches = compare_all("exact", testing::kExactLowBits, testing::kExactHighBits,
                                         [](float x) { return testing::exact_display_text(x); });
  mismatches += compare_all("steps'", 0, std::uint32_t{1} << 31,
                            [](float x) { return testing::format_number_by_steps(x); });
  return mismatches == 0 ? 0 : 1;
}
