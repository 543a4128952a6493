// SPDX-License-Identifier: MIT
// The quick way to the single of a typed decimal number: N * 10^n worked out
// with one 64 x 64-bit product against a table of truncated powers of ten.
// The result is given only when it is beyond doubt that the extended-precision
// steps (scale, round to double, round to single) end on the same single: the
// value must lie well clear of every half-way point between two singles, and
// be a normal single. Otherwise the caller takes the extended steps.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "arithmetic/wide_integer.h"

namespace talvoran {

// The least and greatest n the table covers: those that reading a number
// can ask for.
inline constexpr int kFastPathLeastPower = -346;
inline constexpr int kFastPathGreatestPower = 314;

// 10^n ~ significand * 2^exponent, the significand the top 64 bits of the
// exact value, truncated: the power lies in [significand, significand + 1)
// units of 2^exponent.
struct TruncatedPower {
  std::uint64_t significand;
  int exponent;
};
extern const std::array<TruncatedPower, kFastPathGreatestPower - kFastPathLeastPower + 1>
    kTruncatedPowersOfTen;

// How close to a half-way point between two singles the value here may come,
// in units of the last of its 64 bits, before the extended steps must decide.
// The steps round their product to double, which moves it by up to 2^10
// units and may put it on the half-way point itself, a tie that the rounding
// to single gives to the even neighbour. For every power that can give a
// normal single, their product lies less than 2.2 units above the exact
// value and less than 2.6 below it, and the value here is short of the exact
// one by less than 2.8 units: the steps' product is at most 4 units above
// the value here and 2 below it. So 2^10 + 4 = 1028 is the least margin that
// is exact; at 1027, 447070752271870572E-30 is read wrong: its value here
// is 1028 units below a half-way point, the steps' product 1024 below it.
// The tests work out that bound from the tables and hold such texts. Four
// times that leaves room, and sends about one value in 2^27 to the steps.
inline constexpr std::uint64_t kFastPathMargin = std::uint64_t{1} << 12;

// The magnitude N * 10^n, N from 1 to 10^18 - 1, as a single; nothing when
// the extended steps must decide. Inline: it is the whole of the usual
// reading of a number.
inline std::optional<float> decimal_to_single_fast(std::uint64_t mantissa, int n) {
  constexpr unsigned kSpan = kFastPathGreatestPower - kFastPathLeastPower;
  constexpr std::uint64_t kMargin = kFastPathMargin;
  constexpr int kBelowSingle = 64 - 24;  // the bits below a single's significand
  constexpr std::uint64_t kBelowMask = (std::uint64_t{1} << kBelowSingle) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kBelowSingle - 1);

  unsigned index = static_cast<unsigned>(n - kFastPathLeastPower);
  if (mantissa == 0 || index > kSpan) return std::nullopt;
  const TruncatedPower& power = kTruncatedPowersOfTen[index];
  int shift = std::countl_zero(mantissa);
  UInt128 product = Wide::multiply(mantissa << shift, power.significand);
  std::uint64_t high = product.high;
  // The value is high * 2^exponent, high with its top bit set.
  int exponent = power.exponent + 64 - shift;
  // Both factors have their top bit set, so the product needs at most one
  // step left; taken without a branch, which would be a toss-up.
  unsigned step = static_cast<unsigned>(high >> 63) ^ 1;
  high = high << step | (product.low >> 63 & step);
  exponent -= static_cast<int>(step);
  std::uint64_t below = high & kBelowMask;
  if (below - (kHalf - kMargin) <= 2 * kMargin) return std::nullopt;

  // The 24-bit significand rounded to nearest (no tie is left): 2^23 to 2^24.
  std::uint64_t significand = (high >> kBelowSingle) + (below > kHalf ? 1 : 0);
  int biased = exponent + kBelowSingle + 23 + 127;
  // Subnormal singles and the top binade, where Overflow may be due, are
  // left to the extended steps.
  if (static_cast<unsigned>(biased - 1) > 252) return std::nullopt;
  // The significand's leading bit adds one to the exponent field; a carry to
  // 2^24 adds one more, which is the rounding up into the next binade.
  auto bits =
      (static_cast<std::uint32_t>(biased - 1) << 23) + static_cast<std::uint32_t>(significand);
  return std::bit_cast<float>(bits);
}

}  // namespace talvoran
