// SPDX-License-Identifier: MIT
// Operands for checking extended arithmetic, drawn from a fixed random
// sequence, the same on every machine (so no two draws share an expression,
// whose order of evaluation the compiler may choose), and weighted to the places where an
// implementation goes wrong: subnormals and the edges of the range, ties
// and near-ties in rounding, long runs of ones that carry, cancellation of
// nearly equal values, and products and quotients that land on the
// overflow and underflow boundaries.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "arithmetic/soft_extended.h"

namespace talvoran::testing {

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  // Uniform enough below n for choosing among cases.
  std::uint64_t below(std::uint64_t n) { return random_() % n; }
  int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }

  // A 64-bit pattern of one of the troublesome shapes.
  std::uint64_t significand() {
    std::uint64_t r = bits();
    switch (below(9)) {
      case 0:
        return r | kTop;
      case 1:  // trailing zeros: exact ties after a shift or a narrowing
        return (r & ~std::uint64_t{0} << below(64)) | kTop;
      case 2: {  // few bits set: exact products, ties in sums
        std::uint64_t one = std::uint64_t{1} << below(64);
        return kTop | one | std::uint64_t{1} << below(64);
      }
      case 3:  // all ones or nearly
        return ~std::uint64_t{0} - below(4);
      case 4:
        return kTop + below(4);
      case 5:  // ones then zeros
        return ~std::uint64_t{0} << below(64);
      case 6:  // a run of ones at the bottom
        return r | kTop | ((std::uint64_t{1} << below(64)) - 1);
      case 7: {  // a tie at a narrowing position: single, double or in between
        int keep = static_cast<int>(std::array<int, 6>{23, 24, 25, 52, 53, 54}[below(6)]);
        std::uint64_t top = (r & ~std::uint64_t{0} << (64 - keep)) | kTop;
        std::uint64_t tie = std::uint64_t{1} << (63 - keep);
        return top | tie | (below(2) == 0 ? 0 : below(4));
      }
      default:
        return (r & 0xFFFF0000FFFF0000) | kTop;
    }
  }

  // A biased exponent, mostly near the edges of something.
  int exponent() {
    switch (below(7)) {
      case 0:
        return between(0, 0x7FFE);
      case 1:
        return between(0, 70);  // the subnormals and the least normals
      case 2:
        return between(0x7FFE - 70, 0x7FFE);
      case 3:
        return between(kExtendedBias - 70, kExtendedBias + 70);
      case 4:  // where singles and their subnormals lie
        return between(kExtendedBias - 160, kExtendedBias + 130);
      case 5:  // and doubles
        return between(kExtendedBias - 1100, kExtendedBias + 1050);
      default:
        return between(kExtendedBias - 2, kExtendedBias + 64);  // integers and fractions
    }
  }

  static ExtendedParts with(bool negative, int exponent, std::uint64_t significand) {
    exponent = std::clamp(exponent, 0, 0x7FFE);
    // A subnormal has no integer bit, every other value has it.
    significand = exponent == 0 ? significand & ~kTop : significand | kTop;
    return {negative, static_cast<std::uint16_t>(exponent), significand};
  }

  // Any finite value, a zero now and then, an infinity rarely.
  ExtendedParts operand() {
    bool negative = below(2) == 0;
    std::uint64_t kind = below(256);
    if (kind < 4) return {negative, 0, 0};
    if (kind == 4) return {negative, 0x7FFF, kTop};
    int e = exponent();
    return with(negative, e, significand());
  }

  // A second operand for a: independent, of a nearby exponent, a slight
  // change of a (cancellation), a itself or its negation, or chosen so
  // that a product or quotient with a lands near an edge of the range.
  ExtendedParts partner(const ExtendedParts& a, bool for_product, bool for_quotient) {
    bool negative = below(2) == 0;
    switch (below(6)) {
      case 0:
        return operand();
      case 1: {
        int e = a.exponent + between(-70, 70);
        return with(negative, e, significand());
      }
      case 2: {
        ExtendedParts b = a;
        b.negative = negative;
        b.significand ^= bits() >> below(64) >> 1;
        return with(b.negative, b.exponent + between(-1, 1), b.significand);
      }
      case 3:
        return {negative, a.exponent, a.significand};
      default: {
        if (!for_product && !for_quotient) return operand();
        // The exponent of the result: near the least normal, deep in the
        // subnormals, or near the largest.
        int target = std::array<int, 3>{between(-70, 70), between(-140, -40),
                                        between(0x7FFF - 70, 0x7FFF + 2)}[below(3)];
        int exponent =
            for_product ? target - a.exponent + kExtendedBias : a.exponent - target + kExtendedBias;
        exponent = std::clamp(exponent, 1, 0x7FFE);
        return with(negative, exponent, significand());
      }
    }
  }

  // A NaN, quiet or signalling, with some payload.
  ExtendedParts nan() {
    std::uint64_t payload = bits() >> 2;
    if (payload == 0) payload = 1;
    return {below(2) == 0, 0x7FFF, kTop | (below(2) == 0 ? kQuiet : 0) | payload};
  }

 private:
  static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kQuiet = std::uint64_t{1} << 62;
  std::mt19937_64 random_;
};

// The five relations of a and b as bits.
template <typename T>
int relations(T a, T b) {
  return (a == b) | (a < b) << 1 | (a > b) << 2 | (a <= b) << 3 | (a >= b) << 4;
}

}  // namespace talvoran::testing
