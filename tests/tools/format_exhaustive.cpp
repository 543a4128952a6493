// SPDX-License-Identifier: MIT
// Compares format_number with the exact decimal formatter for every Number
// of magnitude [2^-19, 10^20), both signs, on all cores; prints the count of
// mismatches and the first few of them.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_text.h"
#include "tests/support/exact_decimal.h"

int main() {
  using talvoran::testing::kExactHighBits;
  using talvoran::testing::kExactLowBits;
  constexpr std::uint32_t kChunk = 1 << 20;
  constexpr int kShown = 10;

  std::atomic<std::uint32_t> next{kExactLowBits};
  std::uint64_t mismatches = 0;
  std::uint64_t compared = 0;
  std::mutex report;  // the lines shown and the totals
  int shown = 0;

  auto work = [&] {
    std::uint64_t local_mismatches = 0;
    std::uint64_t local_compared = 0;
    for (;;) {
      std::uint32_t first = next.fetch_add(kChunk);
      if (first >= kExactHighBits) break;
      std::uint32_t last = std::min(first + kChunk, kExactHighBits);
      for (std::uint32_t magnitude = first; magnitude < last; ++magnitude) {
        for (std::uint32_t sign : {0u, 0x80000000u}) {
          float x = std::bit_cast<float>(magnitude | sign);
          std::string got = talvoran::format_number(x);
          std::string want = talvoran::testing::exact_display_text(x);
          ++local_compared;
          if (got == want) continue;
          ++local_mismatches;
          std::lock_guard lock(report);
          if (shown++ < kShown) {
            std::printf("%08X: \"%s\", exact \"%s\"\n", magnitude | sign, got.c_str(),
                        want.c_str());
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
  std::printf("%llu Numbers compared, %llu mismatches\n", static_cast<unsigned long long>(compared),
              static_cast<unsigned long long>(mismatches));
  return mismatches == 0 ? 0 : 1;
}
