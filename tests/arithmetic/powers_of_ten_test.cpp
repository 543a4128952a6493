// SPDX-License-Identifier: MIT
#include "arithmetic/powers_of_ten.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace talvoran {
namespace {

// Just enough of an unsigned big integer to find the extended value nearest
// to a power of ten.
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t n) : limbs_{n} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  int bit_length() const {
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }
  bool bit(int i) const {
    std::size_t limb = static_cast<std::size_t>(i) / 32;
    return limb < limbs_.size() && (limbs_[limb] >> (i % 32) & 1) != 0;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// A value significand * 2^exponent with a 64-bit significand (top bit set).
struct Extended64 {
  std::uint64_t significand;
  int exponent;
  friend bool operator==(const Extended64&, const Extended64&) = default;
};

Extended64 decompose(Extended value) {
  ExtendedParts p = value.parts();
  return {p.significand, p.exponent - kExtendedBias - 63};
}

// Rounds q + r to the nearest integer, ties to even, where r compares with
// one half as `half_order` (-1 below, 0 equal, 1 above).
Extended64 rounded(std::uint64_t q, int half_order, int exponent) {
  if (half_order > 0 || (half_order == 0 && (q & 1) != 0)) {
    if (++q == 0) return {std::uint64_t{1} << 63, exponent + 65};
  }
  return {q, exponent};
}

// The extended value nearest to 10^n.
Extended64 nearest_power_of_ten(int n) {
  BigInteger five(1);
  for (int i = 0; i < std::abs(n); ++i) five.multiply(5);
  int length = five.bit_length();
  if (n >= 0) {
    // 10^n = 5^n * 2^n: the top 64 bits of 5^n, rounded by the rest.
    if (length <= 64) {
      std::uint64_t q = 0;
      for (int i = length - 1; i >= 0; --i) q = q << 1 | (five.bit(i) ? 1 : 0);
      return {q << (64 - length), n - (64 - length)};
    }
    std::uint64_t q = 0;
    for (int i = length - 1; i >= length - 64; --i) q = q << 1 | (five.bit(i) ? 1 : 0);
    int cut = length - 64;
    int half_order = !five.bit(cut - 1) ? -1 : 0;
    if (half_order == 0) {
      for (int i = cut - 2; i >= 0; --i) {
        if (five.bit(i)) half_order = 1;
      }
    }
    return rounded(q, half_order, n + cut);
  }
  // 10^n = 2^n / 5^|n|: long division of 2^s by 5^|n|, bit by bit, with s
  // chosen so that the quotient has 64 bits.
  int s = length + 63;
  std::vector<bool> divisor(length);
  for (int i = 0; i < length; ++i) divisor[i] = five.bit(i);
  std::vector<int> remainder(length + 1, 0);  // little-endian bits
  auto remainder_at_least_divisor = [&] {
    if (remainder[length] != 0) return true;
    for (int i = length - 1; i >= 0; --i) {
      if (remainder[i] != divisor[i]) return remainder[i] > divisor[i];
    }
    return true;
  };
  auto subtract_divisor = [&] {
    int borrow = 0;
    for (int i = 0; i <= length; ++i) {
      int d = remainder[i] - (i < length ? divisor[i] : 0) - borrow;
      borrow = d < 0;
      remainder[i] = d & 1;
    }
  };
  std::uint64_t q = 0;
  for (int bit = s; bit >= 0; --bit) {
    // remainder = remainder * 2 + (bit == s ? 1 : 0)
    for (int i = length; i > 0; --i) remainder[i] = remainder[i - 1];
    remainder[0] = bit == s ? 1 : 0;
    bool one = remainder_at_least_divisor();
    if (one) subtract_divisor();
    q = q << 1 | (one ? 1 : 0);
  }
  // Compare twice the remainder with the divisor for the rounding.
  std::vector<int> twice(length + 2, 0);
  for (int i = 0; i <= length; ++i) twice[i + 1] = remainder[i];
  int half_order = 0;
  for (int i = length + 1; i >= 0 && half_order == 0; --i) {
    int d = i < length ? divisor[i] : 0;
    if (twice[i] != d) half_order = twice[i] > d ? 1 : -1;
  }
  if ((q >> 63) == 0) std::abort();  // s was chosen so that this cannot be
  return rounded(q, half_order, n - s);
}

TEST(PowerOfTenTable, EveryEntryIsTheNearestExtendedValue) {
  std::vector<int> expected_exponents;
  for (int sign : {1, -1}) {
    for (int j = 1; j <= 7; ++j) expected_exponents.push_back(sign * j);
    for (int j = 1; j <= 7; ++j) expected_exponents.push_back(sign * 8 * j);
    for (int j = 1; j <= 5; ++j) expected_exponents.push_back(sign * 64 * j);
  }
  ASSERT_EQ(kPowerOfTenTable.size(), expected_exponents.size());
  for (std::size_t i = 0; i < kPowerOfTenTable.size(); ++i) {
    const PowerOfTen& entry = kPowerOfTenTable[i];
    EXPECT_EQ(entry.exponent, expected_exponents[i]);
    EXPECT_EQ(decompose(entry.value), nearest_power_of_ten(entry.exponent))
        << "10^" << entry.exponent;
  }
}

TEST(PowerOfTenTable, ScalingLimitAndOneTenthAreExact) {
  EXPECT_EQ(decompose(kScalingLimit), (Extended64{~std::uint64_t{0} - 921, -64}));
  EXPECT_EQ(decompose(kOneTenth), nearest_power_of_ten(-1));
}

TEST(ScaleByPowerOfTen, ZeroLeavesTheValueAndDigitsCombineByMultiplying) {
  const Extended three(3);
  EXPECT_EQ(scale_by_power_of_ten(Extended(3.25), 0).parts(), Extended(3.25).parts());
  // 383 = 7 + 8 * 7 + 64 * 5: the three factors, in group order.
  Extended by_table = three * Extended(1e7);
  by_table *= kPowerOfTenTable[13].value;  // 10^56
  by_table *= kPowerOfTenTable[18].value;  // 10^320
  EXPECT_EQ(scale_by_power_of_ten(three, 383).parts(), by_table.parts());
  Extended down = three * kPowerOfTenTable[19 + 6].value;  // 10^-7
  down *= kPowerOfTenTable[19 + 13].value;                 // 10^-56
  down *= kPowerOfTenTable[19 + 18].value;                 // 10^-320
  EXPECT_EQ(scale_by_power_of_ten(three, -383).parts(), down.parts());
}

}  // namespace
}  // namespace talvoran
