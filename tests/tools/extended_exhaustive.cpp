// SPDX-License-Identifier: MIT
// Runs the position screen's expressions on every Number it accepts, the
// latitudes from -90 to 90 and the longitudes from -180 to 180, each
// operation made in the x87 unit and in the software type (with both kinds
// of 128-bit arithmetic) and compared bit for bit, on all cores or on the
// number of threads given. Prints the counts and the first difference.
//
//   extended_exhaustive [THREADS [STEP]]   STEP > 1 takes every STEP-th Number

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/extended_twin.h"

#if !defined(TALVORAN_HAS_NATIVE_EXTENDED)
int main() {
  std::puts("no x87 long double here to compare with");
}
#else

namespace {

using talvoran::testing::TwinTally;

struct Chain {
  const char* name;
  float limit;
  void (*run)(float);
};

}  // namespace

int main(int argc, char** argv) {
  unsigned threads =
      argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::thread::hardware_concurrency();
  threads = std::max(1u, threads);
  const std::uint64_t step = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const Chain chains[] = {{"latitude", 90, talvoran::testing::latitude_to_grid},
                          {"longitude", 180, talvoran::testing::longitude_to_grid}};
  bool all_same = true;
  for (const Chain& chain : chains) {
    const std::uint64_t kChunk = (std::uint64_t{1} << 16) * step;
    const std::uint32_t last = std::bit_cast<std::uint32_t>(chain.limit);
    std::atomic<std::uint64_t> next{0};
    std::mutex merge;
    TwinTally total;
    std::uint64_t numbers = 0;
    auto work = [&] {
      TwinTally tally;
      std::uint64_t count = 0;
      talvoran::testing::twin_tally = &tally;
      for (;;) {
        std::uint64_t first = next.fetch_add(kChunk);
        if (first > last) break;
        std::uint64_t end = std::min<std::uint64_t>(first + kChunk, std::uint64_t{last} + 1);
        for (std::uint64_t magnitude = first; magnitude < end; magnitude += step) {
          for (std::uint32_t sign : {0u, 0x80000000u}) {
            chain.run(std::bit_cast<float>(static_cast<std::uint32_t>(magnitude) | sign));
            ++count;
          }
        }
      }
      talvoran::testing::twin_tally = nullptr;
      std::lock_guard lock(merge);
      total.operations += tally.operations;
      if (total.differences == 0 && tally.differences != 0) total.first = tally.first;
      total.differences += tally.differences;
      numbers += count;
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    std::printf("%s: %llu Numbers, %llu operations, %llu differences\n", chain.name,
                static_cast<unsigned long long>(numbers),
                static_cast<unsigned long long>(total.operations),
                static_cast<unsigned long long>(total.differences));
    if (total.differences != 0) std::printf("  first: %s\n", total.first.c_str());
    all_same = all_same && total.differences == 0;
  }
  return all_same ? 0 : 1;
}

#endif
