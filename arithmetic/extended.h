// SPDX-License-Identifier: MIT
// Extended: the 64-bit-significand format in which expressions and both
// number texts compute. It is the hardware's long double where that is the
// x87 format, and the software type of the same format and rounding
// everywhere else, or wherever TALVORAN_SOFT_EXTENDED is defined (the
// CMake option of that name). Both give the same bits for every operation.
#pragma once

#include <bit>
#include <cstdint>

#include "arithmetic/native_extended.h"
#include "arithmetic/soft_extended.h"

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the numeric model needs IEEE semantics: build without -ffast-math"
#endif

namespace talvoran {

#if defined(TALVORAN_HAS_NATIVE_EXTENDED) && !defined(TALVORAN_SOFT_EXTENDED)
using Extended = NativeExtended;
inline constexpr const char* kExtendedKind = "x87 long double";
#else
using Extended = SoftExtended;
#if defined(TALVORAN_PORTABLE_WIDE)
inline constexpr const char* kExtendedKind = "software, portable 128-bit arithmetic";
#else
inline constexpr const char* kExtendedKind = "software";
#endif
#endif

// significand * 2^exponent for a normal value; the significand need not
// have its top bit set.
constexpr Extended extended_from(std::uint64_t significand, int exponent) {
  int shift = std::countl_zero(significand);
  return Extended::from_parts({false,
                               static_cast<std::uint16_t>(exponent + 63 - shift + kExtendedBias),
                               significand << shift});
}

}  // namespace talvoran
