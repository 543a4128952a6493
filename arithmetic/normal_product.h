// SPDX-License-Identifier: MIT
// The extended product of two positive normal values whose product is
// normal too, worked out in integers: the 128-bit product of the
// significands rounded to 64 bits, to nearest, ties to even, bit for bit as
// both extended types round it. The number text scales by its powers of ten
// this way, without moving a value into the floating-point unit and back.
#pragma once

#include <cstdint>

#include "arithmetic/wide_integer.h"

namespace talvoran {

// significand * 2^(exponent - 63), the significand's top bit set.
struct NormalExtended {
  std::uint64_t significand;
  int exponent;
  friend constexpr bool operator==(const NormalExtended&, const NormalExtended&) = default;
};

inline NormalExtended normal_product(NormalExtended a, NormalExtended b) {
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  UInt128 product = Wide::multiply(a.significand, b.significand);
  // The product of two significands is 2^126 or more: at most one step
  // left, taken without a branch, which would be a toss-up.
  auto step = static_cast<unsigned>(product.high >> 63) ^ 1;
  std::uint64_t significand = product.high << step | (product.low >> 63 & step);
  std::uint64_t below = product.low << step;
  int exponent = a.exponent + b.exponent + 1 - static_cast<int>(step);
  significand += (below > kHalf) | ((below == kHalf) & significand);
  if (significand == 0) {
    // All ones rounded up: the next power of two.
    significand = kHalf;
    ++exponent;
  }
  return {significand, exponent};
}

}  // namespace talvoran
