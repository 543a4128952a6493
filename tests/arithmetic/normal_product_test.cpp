// SPDX-License-Identifier: MIT
#include "arithmetic/normal_product.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "arithmetic/extended.h"
#include "tests/support/extended_operands.h"

namespace talvoran {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

TEST(NormalProduct, RoundsToNearestWithTiesToEven) {
  struct Case {
    NormalExtended a, b, product;
  } cases[] = {
      {{kTop, 0}, {0xCCCCCCCCCCCCCCCD, -4}, {0xCCCCCCCCCCCCCCCD, -4}},  // by one: exact
      {{0xC000000000000000, 1}, {0xC000000000000000, 2}, {0x9000000000000000, 4}},
      // (2^63 + 1)(2^63 + 2^62): the 64 bits end in 1 and a half is below.
      {{kTop + 1, 0}, {0xC000000000000000, 0}, {0xC000000000000002, 0}},
      // (2^63 + 3)(2^63 + 2^62): they end in 0, and the half is dropped.
      {{kTop + 3, 0}, {0xC000000000000000, 0}, {0xC000000000000004, 0}},
      // A product just under 2^127 that rounds up to the next power of two.
      {{0xFFFFFFFFFFFFFFFE, 5}, {kTop + 1, -7}, {kTop, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normal_product(c.a, c.b), c.product)
        << std::hex << c.a.significand << " * " << c.b.significand;
  }
}

// Against the software extended type (and the unit's, where there is one)
// on operands of every troublesome shape.
TEST(NormalProduct, IsTheExtendedTypesProduct) {
  testing::OperandSource source(20261226);
  int differences = 0;
  for (int i = 0; i < 2000000; ++i) {
    NormalExtended a{source.significand(), source.between(-2000, 2000)};
    NormalExtended b{source.significand(), source.between(-2000, 2000)};
    if (i % 4 == 0) a.significand &= ~std::uint64_t{0} << 40;  // a single's 24 bits
    auto parts = [](NormalExtended x) {
      return ExtendedParts{false, static_cast<std::uint16_t>(x.exponent + kExtendedBias),
                           x.significand};
    };
    NormalExtended got = normal_product(a, b);
    ExtendedParts soft =
        (SoftExtended::from_parts(parts(a)) * SoftExtended::from_parts(parts(b))).parts();
    bool same = soft == parts(got);
#if defined(TALVORAN_HAS_NATIVE_EXTENDED)
    same = same &&
           (NativeExtended::from_parts(parts(a)) * NativeExtended::from_parts(parts(b))).parts() ==
               parts(got);
#endif
    if (!same && ++differences <= 5) {
      ADD_FAILURE() << std::hex << a.significand << " * " << b.significand << " gives "
                    << got.significand << ", the type " << soft.significand;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace talvoran
