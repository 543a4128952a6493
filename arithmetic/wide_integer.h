// SPDX-License-Identifier: MIT
// The two 128-bit integer operations that the software extended type and
// the number text need: the full product of two 64-bit integers, and a
// 128-bit integer divided by a 64-bit one. The compiler's 128-bit integer
// does them where it has one; the portable forms use 64-bit arithmetic only.
#pragma once

#include <cstdint>

namespace talvoran {

// high * 2^64 + low.
struct UInt128 {
  std::uint64_t high;
  std::uint64_t low;
  friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
};

// A quotient and remainder of 64 bits each.
struct Quotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

struct PortableWide {
  static constexpr UInt128 multiply(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFF;
    std::uint64_t a0 = a & kHalf, a1 = a >> 32;
    std::uint64_t b0 = b & kHalf, b1 = b >> 32;
    std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    std::uint64_t middle = (p00 >> 32) + (p01 & kHalf) + (p10 & kHalf);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), middle << 32 | (p00 & kHalf)};
  }

  // (high * 2^64 + low) / divisor, for a divisor with its top bit set and
  // high below it (so that the quotient fits 64 bits): two steps of long
  // division in base 2^32, each estimate corrected at most twice.
  static constexpr Quotient divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    std::uint64_t d1 = divisor >> 32, d0 = divisor & (kBase - 1);
    std::uint64_t u1 = low >> 32, u0 = low & (kBase - 1);

    std::uint64_t q1 = high / d1;
    std::uint64_t rest = high - q1 * d1;
    while (q1 >= kBase || q1 * d0 > (rest << 32 | u1)) {
      --q1;
      rest += d1;
      if (rest >= kBase) break;
    }
    std::uint64_t middle = (high << 32 | u1) - q1 * divisor;  // modulo 2^64, exact

    std::uint64_t q0 = middle / d1;
    rest = middle - q0 * d1;
    while (q0 >= kBase || q0 * d0 > (rest << 32 | u0)) {
      --q0;
      rest += d1;
      if (rest >= kBase) break;
    }
    return {q1 << 32 | q0, (middle << 32 | u0) - q0 * divisor};
  }
};

#if defined(__SIZEOF_INT128__)
struct CompilerWide {
  __extension__ using Native = unsigned __int128;

  static constexpr UInt128 multiply(std::uint64_t a, std::uint64_t b) {
    Native product = Native{a} * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
  }
  static constexpr Quotient divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    Native dividend = Native{high} << 64 | low;
    return {static_cast<std::uint64_t>(dividend / divisor),
            static_cast<std::uint64_t>(dividend % divisor)};
  }
};
#endif

// TALVORAN_PORTABLE_WIDE (the CMake option of that name) takes the portable
// forms where the compiler has its own, to build as a compiler without one.
#if defined(__SIZEOF_INT128__) && !defined(TALVORAN_PORTABLE_WIDE)
using Wide = CompilerWide;
#else
using Wide = PortableWide;
#endif

}  // namespace talvoran
