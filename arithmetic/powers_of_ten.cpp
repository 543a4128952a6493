// SPDX-License-Identifier: MIT
#include "arithmetic/powers_of_ten.h"

#include <cstddef>

namespace talvoran {

namespace {

constexpr std::array<PowerOfTen, 38> table_entries() {
  std::array<PowerOfTen, 38> entries{};
  constexpr int kDigits[3] = {7, 7, 5};
  constexpr int kWeights[3] = {1, 8, 64};
  std::size_t next = 0;
  for (int half = 0; half < 2; ++half) {
    for (int group = 0; group < 3; ++group) {
      for (int digit = 1; digit <= kDigits[group]; ++digit) {
        int exponent = digit * kWeights[group] * (half == 0 ? 1 : -1);
        entries[next++] = {exponent, kExtendedPowers.at[half][group][digit]};
      }
    }
  }
  return entries;
}

}  // namespace

const std::array<PowerOfTen, 38> kPowerOfTenTable = table_entries();

}  // namespace talvoran
