// SPDX-License-Identifier: MIT
#include "arithmetic/number_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "arithmetic/normal_product.h"
#include "arithmetic/powers_of_ten.h"
#include "arithmetic/wide_integer.h"

namespace talvoran {

namespace {

// "00" to "99": the digits are taken two at a time, and no digit is found by
// dividing.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// z as a base-2 fraction with 67 bits after the point: the bits above 2^64
// in high, the rest in low.
constexpr int kFractionBits = 67;
// 922 * 2^-64 in units of 2^-67.
constexpr std::uint64_t kDigitMargin = 922 << (kFractionBits - 64);

// The steps of the display text up to its digits, for a magnitude (the bits
// of |x|) that is neither zero nor an infinity or NaN: the decimal exponent
// k, and z * 10^-k + the digit margin as an exact fraction of 2^67, the bits
// above 2^64 in high and the rest in low.
struct ScaledFraction {
  std::uint64_t high;
  std::uint64_t low;
  int k;
};

// Step 3's first guess of the decimal exponent.
[[gnu::always_inline]] inline int first_guess(std::uint32_t magnitude) {
  std::uint32_t field = magnitude >> 23;
  std::uint32_t mantissa = magnitude & 0x7FFFFF;
  // The biased extended exponent and the top 8 significand bits of |x|.
  int biased;
  int top;
  if (field != 0) {
    biased = static_cast<int>(field) + (16383 - 127);
    top = static_cast<int>(0x80 | (mantissa >> 16));
  } else {
    int high_bit = std::bit_width(mantissa) - 1;
    biased = high_bit + (16383 - 149);
    top = static_cast<int>((mantissa << (31 - high_bit)) >> 24);
  }
  return ((19728 * biased + 77 * (biased >> 8) + 154 * top - 4852) >> 16) - 4931;
}

// z, 0.1 <= z < L, as its significand and the exponent of its integer bit
// (-4 to -1): an exact fraction of 2^67 with the digit margin added.
ScaledFraction fraction_of(std::uint64_t significand, int exponent, int k) {
  int shift = exponent + (kFractionBits - 63);  // 0 to 3
  // The bits above 2^64, in two steps so that a shift of 0 takes none.
  std::uint64_t high = (significand >> 1) >> (63 - shift);
  std::uint64_t low = significand << shift;
  low += kDigitMargin;
  high += low < kDigitMargin ? 1 : 0;
  return {high, low, k};
}

constexpr NormalExtended binary(const PowerBits& bits) {
  return {bits.significand, bits.exponent + 63};
}

// Steps 3 to 5 with the extended products worked out in integers, bit for
// bit those of the extended type (the tests take them in it too), without
// moving the value into the unit and back.
ScaledFraction scaled_fraction(std::uint32_t magnitude) {
  int k = first_guess(magnitude);
  std::uint32_t field = magnitude >> 23;
  std::uint32_t mantissa = magnitude & 0x7FFFFF;
  NormalExtended z;
  if (field != 0) {
    z = {std::uint64_t{0x800000 | mantissa} << 40, static_cast<int>(field) - 127};
  } else {
    int shift = std::countl_zero(std::uint64_t{mantissa});
    z = {std::uint64_t{mantissa} << shift, -86 - shift};
  }
  const auto& half = kPowerBits[k > 0 ? 1 : 0];
  unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
  z = normal_product(z, binary(half[0][n & 7]));
  z = normal_product(z, binary(half[1][(n >> 3) & 7]));
  if (n >= 64) z = normal_product(z, binary(half[2][n >> 6]));
  // z >= L, 1 - 922 * 2^-64: one digit too many.
  if (z.exponent > -1 || (z.exponent == -1 && z.significand >= 0xFFFFFFFFFFFFFC66)) {
    z = normal_product(z, binary(kPowerBits[1][0][1]));
    ++k;
  }
  return fraction_of(z.significand, z.exponent, k);
}

// Eight digit characters held in a word, the first in its lowest byte, as
// they are stored; they stay in a register until they are written out, so
// that no digit is read back from memory.
constexpr std::uint64_t kEightZeros = 0x3030303030303030;

void store_digits(char* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(word >> (8 * i));
  }
}

// The text after the sign from the digits d1...dn (count of them, in
// `digits` with zeros after them) and the point position P. Writes at most
// kNumberTextRoom - 1 bytes from p, the text's own and scratch after it;
// returns the end of the text.
[[gnu::always_inline]] inline char* write_notation(char* p, std::uint64_t digits, int count,
                                                   int point) {
  // Fixed notation for count - 7 <= point <= 7, tested as one range.
  if (static_cast<unsigned>(point - (count - 7)) > static_cast<unsigned>(14 - count)) {
    // d1, a point and d2...dn when n > 1, then E, the sign and two digits.
    p[0] = static_cast<char>(digits);
    p[1] = '.';
    store_digits(p + 2, digits >> 8 | kEightZeros << 56);
    p += count > 1 ? count + 1 : 1;
    int exponent = point - 1;
    int sign = exponent >> 31;  // -1 below zero, else 0
    p[0] = 'E';
    p[1] = static_cast<char>('+' - 2 * sign);  // '-' is two after '+'
    std::memcpy(p + 2, &kTwoDigits[2 * ((exponent ^ sign) - sign)], 2);
    return p + 4;
  }
  if (point >= count) {
    // The digits and then zeros: the word already holds them.
    store_digits(p, digits);
    return p + point;
  }
  if (point > 0) {
    store_digits(p, digits);
    p[point] = '.';
    store_digits(p + point + 1, digits >> (8 * point) | kEightZeros << (64 - 8 * point));
    return p + count + 1;
  }
  p[0] = '.';
  store_digits(p + 1, kEightZeros);
  store_digits(p + 1 - point, digits);
  return p + 1 - point + count;
}

}  // namespace

// The text of the steps as they read (sixteen digits of the fraction, then
// the rounding by the eighth), with fewer steps taken one after the other:
// the seven digits rounded at once, as an integer, and no branch on the sign
// or on a digit. The tests hold it against the steps taken one by one. On a
// 64-byte boundary, so that its speed does not depend on where the linker
// puts it (elsewhere it has been 2 % faster or slower).
[[gnu::aligned(64)]] std::size_t write_number_text(float x, char* out) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude == 0) {
    std::memcpy(out, " 0", 2);
    return 2;
  }
  out[0] = static_cast<char>(' ' + ('-' - ' ') * (bits >> 31));
  if ((magnitude >> 23) == 0xFF) {
    // No Number holds these; they are shown by name rather than by digits.
    std::memcpy(out + 1, (magnitude & 0x7FFFFF) == 0 ? "INF" : "NAN", 3);
    return 4;
  }
  ScaledFraction f = scaled_fraction(magnitude);

  // Step 7's number: the leading eight digits of D are floor(F * 10^8) for
  // the fraction F, and rounding by the eighth, halves up, gives
  // floor(F * 10^7 + 1/2). With F * 10^7 = t / 8 + (below 1/8), that is
  // (t + 4) / 8.
  UInt128 product = Wide::multiply(f.low, 10'000'000);
  std::uint64_t t = f.high * 10'000'000 + product.high;
  auto number = static_cast<std::uint32_t>((t + 4) >> 3);
  int point = f.k;
  if (number == 10'000'000) {
    // 9999999 rounded up: the single digit 1, one place further on.
    number = 1'000'000;
    ++point;
  }

  // Its seven digits, with no division: the number as a fraction of 10^6 in
  // 57 bits, then the integer part of that fraction times 10 and times 100.
  // The multiplier is rounded up, and its excess stays far below one unit
  // of the last digit.
  constexpr int kBits = 57;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
  constexpr std::uint64_t kPerMillion = (std::uint64_t{1} << kBits) / 1'000'000 + 1;
  std::uint64_t fraction = number * kPerMillion;
  std::uint64_t digits = kEightZeros << 56 | ('0' + (fraction >> kBits));
  for (int pair = 1; pair < 7; pair += 2) {
    fraction = (fraction & kMask) * 100;
    std::uint16_t two;
    std::memcpy(&two, &kTwoDigits[2 * (fraction >> kBits)], 2);
    if constexpr (std::endian::native == std::endian::big)
      two = static_cast<std::uint16_t>(two << 8 | two >> 8);
    digits |= std::uint64_t{two} << (8 * pair);
  }
  // The count without the trailing zeros: the last of the eight bytes that
  // is not '0' (the first never is).
  int count = (63 - std::countl_zero(digits ^ kEightZeros)) / 8 + 1;
  return static_cast<std::size_t>(write_notation(out + 1, digits, count, point) - out);
}

std::string format_number(float x) {
  char text[kNumberTextRoom];
  return std::string(text, write_number_text(x, text));
}

}  // namespace talvoran
