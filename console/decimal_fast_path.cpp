#include "console/decimal_fast_path.h"

#include <array>
#include <bit>

namespace talvoran {
namespace {

using Wide = unsigned __int128;

constexpr int kPowers = kFastPathGreatestPower - kFastPathLeastPower + 1;

// A little big integer, enough for 5^314 (730 bits) and 2^1152 / 5^346.
struct BigInteger {
  static constexpr int kWords = 19;
  std::array<std::uint64_t, kWords> word{};  // least significant first

  constexpr int bit_length() const {
    for (int i = kWords - 1; i >= 0; --i)
      if (word[i] != 0) return i * 64 + std::bit_width(word[i]);
    return 0;
  }
  // The 64 bits from the highest one down; bit_length() >= 64.
  constexpr std::uint64_t top_bits() const {
    int length = bit_length();
    int low = length - 64;
    int index = low / 64, shift = low % 64;
    std::uint64_t bits = word[index] >> shift;
    if (shift != 0) bits |= word[index + 1] << (64 - shift);
    return bits;
  }
  constexpr void multiply_by_5() {
    std::uint64_t carry = 0;
    for (auto& w : word) {
      Wide product = Wide{w} * 5 + carry;
      w = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  constexpr void divide_by_5() {
    std::uint64_t remainder = 0;
    for (int i = kWords - 1; i >= 0; --i) {
      Wide part = (Wide{remainder} << 64) | word[i];
      word[i] = static_cast<std::uint64_t>(part / 5);
      remainder = static_cast<std::uint64_t>(part % 5);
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
  power.word[0] = 1;
  for (int n = 0; n <= kFastPathGreatestPower; ++n) {
    std::uint64_t top =
        power.bit_length() >= 64 ? power.top_bits() : power.word[0] << (64 - power.bit_length());
    table[n - kFastPathLeastPower] = {top, power.bit_length() - 64 + n};
    power.multiply_by_5();
  }
  BigInteger quotient;
  quotient.word[kL / 64] = std::uint64_t{1} << (kL % 64);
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

}  // namespace

const std::array<TruncatedPower, kPowers> kTruncatedPowersOfTen = kTable;

}  // namespace talvoran
