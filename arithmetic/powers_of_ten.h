// SPDX-License-Identifier: MIT
// The stored powers of ten that the number text scales by in both
// directions: the extended values nearest to 10^(±j * 8^g), as the bits the
// display text multiplies by in integers and as Extended values, and the
// scaling by at most three of them.
#pragma once

#include <array>
#include <cstdint>

#include "arithmetic/extended.h"

namespace talvoran {

// A stored power as a 64-bit significand (its top bit set) and a power of
// two, so that it is the exact nearest value.
struct PowerBits {
  std::uint64_t significand;
  int exponent;  // the value is significand * 2^exponent
};

// kPowerBits[half][group][digit] is 10^(±digit * 8^group), the positive half
// first; digit 0 is 1, so that a zero digit multiplies exactly and needs no
// branch. Group 2 holds five powers. Hidden where the format has visibility,
// as the other tables of the number text are: read from the program's own
// image directly.
inline constexpr PowerBits kOneBits{0x8000000000000000, -63};
#if defined(__ELF__)
[[gnu::visibility("hidden")]]
#endif
inline constexpr PowerBits kPowerBits[2][3][8] = {
    {
        {kOneBits,
         {0xA000000000000000, -60},
         {0xC800000000000000, -57},
         {0xFA00000000000000, -54},
         {0x9C40000000000000, -50},
         {0xC350000000000000, -47},
         {0xF424000000000000, -44},
         {0x9896800000000000, -40}},
        {kOneBits,
         {0xBEBC200000000000, -37},
         {0x8E1BC9BF04000000, -10},
         {0xD3C21BCECCEDA100, 16},
         {0x9DC5ADA82B70B59E, 43},
         {0xEB194F8E1AE525FD, 69},
         {0xAF298D050E4395D7, 96},
         {0x82818F1281ED44A0, 123}},
        {kOneBits,
         {0xC2781F49FFCFA6D5, 149},
         {0x93BA47C980E98CE0, 362},
         {0xE070F78D3927556B, 574},
         {0xAA7EEBFB9DF9DE8E, 787},
         {0x81842F29F2CCE376, 1000},
         kOneBits,
         kOneBits},
    },
    {
        {kOneBits,
         {0xCCCCCCCCCCCCCCCD, -67},
         {0xA3D70A3D70A3D70A, -70},
         {0x83126E978D4FDF3B, -73},
         {0xD1B71758E219652C, -77},
         {0xA7C5AC471B478423, -80},
         {0x8637BD05AF6C69B6, -83},
         {0xD6BF94D5E57A42BC, -87}},
        {kOneBits,
         {0xABCC77118461CEFD, -90},
         {0xE69594BEC44DE15B, -117},
         {0x9ABE14CD44753B53, -143},
         {0xCFB11EAD453994BA, -170},
         {0x8B61313BBABCE2C6, -196},
         {0xBB127C53B17EC159, -223},
         {0xFB158592BE068D2F, -250}},
        {kOneBits,
         {0xA87FEA27A539E9A5, -276},
         {0xDDD0467C64BCE4A1, -489},
         {0x91FF83775423CC06, -701},
         {0xC0314325637A193A, -914},
         {0xFD00B897478238D1, -1127},
         kOneBits,
         kOneBits},
    },
};

// The same powers as Extended values.
struct PowerTable {
  Extended at[2][3][8];
};
#if defined(__ELF__)
[[gnu::visibility("hidden")]]
#endif
inline constexpr PowerTable kExtendedPowers = [] {
  PowerTable table{};
  for (int half = 0; half < 2; ++half) {
    for (int group = 0; group < 3; ++group) {
      for (int digit = 0; digit < 8; ++digit) {
        const PowerBits& bits = kPowerBits[half][group][digit];
        table.at[half][group][digit] = extended_from(bits.significand, bits.exponent);
      }
    }
  }
  return table;
}();

// y * 10^n for |n| <= 383, by at most three rounded multiplications: the
// positive half for n > 0, the negative half for n < 0, one factor for each
// octal digit of |n|. Group 2 is reached only by exponents of 64 and more,
// which no Number shown needs and only a typed value far outside the single
// range does; its factor is skipped when its digit is zero.
inline Extended scale_by_power_of_ten(Extended y, int n) {
  const auto& half = kExtendedPowers.at[n < 0 ? 1 : 0];
  unsigned magnitude = static_cast<unsigned>(n < 0 ? -n : n);
  y *= half[0][magnitude & 7];
  y *= half[1][(magnitude >> 3) & 7];
  if (magnitude >= 64) y *= half[2][magnitude >> 6];
  return y;
}

// One stored power of ten: the extended value nearest to 10^exponent.
struct PowerOfTen {
  int exponent;
  Extended value;
};

// The table as a list: 10^(j * 8^g) for j = 1..7 in groups g = 0 and 1 and
// j = 1..5 in group 2, the positive half and then the negative half.
extern const std::array<PowerOfTen, 38> kPowerOfTenTable;

// 1 - 922 * 2^-64: a scaled value at or above it has one digit too many.
inline constexpr Extended kScalingLimit = extended_from(0xFFFFFFFFFFFFFC66, -64);
// The extended value nearest to 0.1.
inline constexpr Extended kOneTenth = extended_from(0xCCCCCCCCCCCCCCCD, -67);

}  // namespace talvoran
