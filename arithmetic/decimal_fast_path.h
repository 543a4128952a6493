// SPDX-License-Identifier: MIT
// The quick ways to the single of a typed decimal number N * 10^n: one
// 64 x 64-bit product against a table of truncated powers of ten for any N of
// up to 18 digits, one product in double precision for an N of up to eight,
// and one division in single precision for a short N over a small power of
// ten. A product's result is given only when it is beyond doubt that the
// extended-precision steps (scale, round to double, round to single) end on
// the same single: the value must lie well clear of every half-way point
// between two singles, and be a normal single. Otherwise the caller takes the
// extended steps.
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
// Hidden where the format has visibility: the program reads it from its own
// image directly, not through the table of addresses that a
// position-independent build keeps for symbols that may come from another.
#if defined(__ELF__)
[[gnu::visibility("hidden")]]
#endif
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

// The least and greatest n for which N * 10^n, N from 1 to 10^8 - 1, can be
// a normal single below the top binade: the short reading's table.
inline constexpr int kShortLeastPower = -45;
inline constexpr int kShortGreatestPower = 38;

// The double nearest to 10^n for n from kShortLeastPower to
// kShortGreatestPower.
#if defined(__ELF__)
[[gnu::visibility("hidden")]]
#endif
extern const std::array<double, kShortGreatestPower - kShortLeastPower + 1>
    kDoublePowersOfTen;

// How close to a half-way point between two singles the double product
// here may come, in units of its last bit, before the extended steps must
// decide. The product is off the exact value by its own rounding (half a
// unit) and the power's (at most a unit, the value lying below twice the
// binade's least); the steps' double by its rounding (half a unit, or a unit
// when it lies in the binade above) and a tiny fraction of a unit from
// their extended products. They lie less than 2.6 units apart, so a product
// 3 units or more from a half-way point rounds to the single the steps give,
// and by that bound a margin of 2 is exact. The check of every short number
// (make exhaustive) finds the least exact margin 1: 93137999e-40 lies one
// unit from a half-way point and reads wrong with none. Sixteen leaves room,
// and sends about one value in 2^24 to the steps.
inline constexpr std::uint64_t kShortMargin = 16;

// The signed single of N * 10^n for N from 1 to 10^8 - 1: the product of N
// and the nearest double to 10^n, rounded to single when it is far from
// every half-way point and a normal single below the top binade; nothing
// otherwise. A double holds N exactly, so one product and its rounding are
// all the error there is. The sign is the power's, so that it costs nothing
// on the way to the result.
inline std::optional<float> short_decimal_to_single_fast(std::uint64_t mantissa, int n,
                                                         bool negative) {
  constexpr unsigned kSpan = kShortGreatestPower - kShortLeastPower;
  constexpr int kBelowSingle = 52 - 23;  // the bits below a single's significand
  constexpr std::uint64_t kBelowMask = (std::uint64_t{1} << kBelowSingle) - 1;
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kBelowSingle - 1);
  constexpr unsigned kLeastBiased = 1023 - 126;    // 2^-126, the least normal single
  constexpr unsigned kBiasedSpan = 127 + 126 - 1;  // up to 2^127, the top binade

  unsigned index = static_cast<unsigned>(n - kShortLeastPower);
  if (index > kSpan) return std::nullopt;
  std::uint64_t power =
      std::bit_cast<std::uint64_t>(kDoublePowersOfTen[index]) | std::uint64_t{negative} << 63;
  // Through its bits, so that a unit that computes in a wider format rounds
  // the product to double here.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(
      static_cast<double>(static_cast<std::int64_t>(mantissa)) * std::bit_cast<double>(power));
  if ((bits & kBelowMask) - (kHalf - kShortMargin) <= 2 * kShortMargin) return std::nullopt;
  if ((static_cast<unsigned>(bits >> 52) & 0x7FF) - kLeastBiased > kBiasedSpan) return std::nullopt;
  return static_cast<float>(std::bit_cast<double>(bits));
}

// The signed single of d / 10^f for d from 1 to 2^24 - 1 and f from 0 to 8,
// or for d up to 2^31 - 1 and f = 0: exactly what the extended steps give,
// by one division. With f = 0 it is the one rounding of an integer to
// single, which the steps make too (a double holds the integer). Otherwise
// both d and 10^f are singles, so the quotient is the single nearest to
// d / 10^f, and no value lies on a half-way point (that would take
// d = 5^f * t with t odd and 2^24 or more). The steps' result is that
// nearest single too: d / 10^f lies at least 2^-25 / 10^f of its value from
// every half-way point (a nonzero integer over 10^f * 2^(24-E) in the binade
// of 2^E), which for f up to 8 is more than 2^-52, beyond the error of their
// double (2^-53 for its rounding, about 2^-61.6 for the extended products).
// A unit that divides in double or extended precision and rounds again
// gives the same single, the value being that far from the half-way points.
inline float small_decimal_to_single(std::uint32_t digits, int fraction_digits, bool negative) {
  static constexpr float kPowers[2][9] = {
      {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f},
      {-1e0f, -1e1f, -1e2f, -1e3f, -1e4f, -1e5f, -1e6f, -1e7f, -1e8f},
  };
  return static_cast<float>(static_cast<std::int32_t>(digits)) / kPowers[negative][fraction_digits];
}

}  // namespace talvoran
