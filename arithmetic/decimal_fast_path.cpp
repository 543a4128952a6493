// SPDX-License-Identifier: MIT
#include "arithmetic/decimal_fast_path.h"

#include <array>
#include <bit>

namespace talvoran {
namespace {

constexpr int kPowers = kFastPathGreatestPower - kFastPathLeastPower + 1;

// A little big integer in 32-bit limbs, enough for 5^314 (730 bits) and
// 2^1152 / 5^346; 64-bit arithmetic does its steps.
struct BigInteger {
  static constexpr int kLimbs = 38;
  std::array<std::uint32_t, kLimbs> limb{};  // least significant first

  constexpr int bit_length() const {
    for (int i = kLimbs - 1; i >= 0; --i)
      if (limb[i] != 0) return i * 32 + std::bit_width(limb[i]);
    return 0;
  }
  // The 64 bits from the highest one down, zeros below when there are fewer.
  constexpr std::uint64_t top_bits() const {
    std::uint64_t bits = 0;
    for (int i = bit_length() - 1, taken = 0; taken < 64; --i, ++taken) {
      bits <<= 1;
      if (i >= 0) bits |= limb[i / 32] >> (i % 32) & 1;
    }
    return bits;
  }
  constexpr void multiply_by_5() {
    std::uint64_t carry = 0;
    for (auto& l : limb) {
      std::uint64_t product = std::uint64_t{l} * 5 + carry;
      l = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }
  constexpr void divide_by_5() {
    std::uint64_t remainder = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      std::uint64_t part = remainder << 32 | limb[i];
      limb[i] = static_cast<std::uint32_t>(part / 5);
      remainder = part % 5;
    }
  }
};

// 10^n = 5^n * 2^n. Positive n: the top bits of 5^n. Negative n = -m: the
// top bits of floor(2^L / 5^m), a floor of floors by 5 being the floor of the
// whole quotient, which keeps far more than 64 bits for every m.
constexpr std::array<TruncatedPower, kPowers> make_table() {
  std::array<TruncatedPower, kPowers> table{};
  constexpr int kL = 1152;
  BigInteger power;
  power.limb[0] = 1;
  for (int n = 0; n <= kFastPathGreatestPower; ++n) {
    table[n - kFastPathLeastPower] = {power.top_bits(), power.bit_length() - 64 + n};
    power.multiply_by_5();
  }
  BigInteger quotient;
  quotient.limb[kL / 32] = std::uint32_t{1} << (kL % 32);
  for (int m = 1; m <= -kFastPathLeastPower; ++m) {
    quotient.divide_by_5();
    table[-m - kFastPathLeastPower] = {quotient.top_bits(), quotient.bit_length() - 64 - kL - m};
  }
  return table;
}

constexpr std::array<TruncatedPower, kPowers> kTable = make_table();
static_assert(kTable[0 - kFastPathLeastPower].significand == std::uint64_t{1} << 63);
static_assert(kTable[1 - kFastPathLeastPower].significand == std::uint64_t{10} << 60);
static_assert(kTable[-1 - kFastPathLeastPower].significand == 0xCCCCCCCCCCCCCCCC);

constexpr int kShortPowers = kShortGreatestPower - kShortLeastPower + 1;

// The nearest doubles from the truncated powers: the top 53 of the 64 bits,
// rounded by the 11 below them and by whether anything was cut off beyond
// the 64, which happens for every power but 10^0 to 10^27 (5^27 < 2^64).
constexpr std::array<double, kShortPowers> make_double_table() {
  std::array<double, kShortPowers> table{};
  for (int n = kShortLeastPower; n <= kShortGreatestPower; ++n) {
    const TruncatedPower& power = kTable[n - kFastPathLeastPower];
    std::uint64_t significand = power.significand >> 11;
    std::uint64_t cut = power.significand & 0x7FF;
    bool inexact = n < 0 || n > 27;
    if (cut > 0x400 || (cut == 0x400 && (inexact || (significand & 1) != 0))) ++significand;
    int exponent = power.exponent + 11;
    if (significand >> 53 != 0) {
      significand >>= 1;
      ++exponent;
    }
    // significand * 2^exponent, a normal double: biased exponent and the
    // fraction without its leading bit.
    auto biased = static_cast<std::uint64_t>(exponent + 52 + 1023);
    table[n - kShortLeastPower] =
        std::bit_cast<double>(biased << 52 | (significand & ((std::uint64_t{1} << 52) - 1)));
  }
  return table;
}

constexpr std::array<double, kShortPowers> kDoubleTable = make_double_table();
static_assert(kDoubleTable[0 - kShortLeastPower] == 1.0);
static_assert(kDoubleTable[22 - kShortLeastPower] == 1e22);
static_assert(kDoubleTable[-1 - kShortLeastPower] == 0.1);

}  // namespace

const std::array<TruncatedPower, kPowers> kTruncatedPowersOfTen = kTable;
const std::array<double, kShortPowers> kDoublePowersOfTen = kDoubleTable;

}  // namespace talvoran
