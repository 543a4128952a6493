// SPDX-License-Identifier: MIT
#include "arithmetic/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <type_traits>

#include "arithmetic/powers_of_ten.h"
#include "tests/support/extended_operands.h"
#include "tests/support/extended_twin.h"

namespace talvoran {

static void PrintTo(const ExtendedParts& p, std::ostream* out) {
  *out << (p.negative ? "-" : "+") << std::hex << p.exponent << ":" << p.significand << std::dec;
}

namespace {

using testing::OperandSource;

// x86-64 and i686 compute in their own long double unless told otherwise.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(TALVORAN_SOFT_EXTENDED)
static_assert(std::is_same_v<Extended, NativeExtended>);
#else
static_assert(std::is_same_v<Extended, SoftExtended>);
#endif

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint16_t kOne = kExtendedBias;  // the field of 1

ExtendedParts positive(int exponent, std::uint64_t significand) {
  return {false, static_cast<std::uint16_t>(exponent), significand};
}
ExtendedParts negative(int exponent, std::uint64_t significand) {
  return {true, static_cast<std::uint16_t>(exponent), significand};
}

const ExtendedParts kOneValue = positive(kOne, kTop);
const ExtendedParts kLeastSubnormal = positive(0, 1);
const ExtendedParts kLeastNormal = positive(1, kTop);
const ExtendedParts kLargest = positive(0x7FFE, ~std::uint64_t{0});
const ExtendedParts kInfinity = positive(0x7FFF, kTop);
const ExtendedParts kDefaultNaN = negative(0x7FFF, 0xC000000000000000);
const ExtendedParts kZero = positive(0, 0);
const ExtendedParts kNegativeZero = negative(0, 0);

// ---- the software type on its own, with each kind of 128-bit arithmetic ----

template <typename T>
class SoftExtendedTest : public ::testing::Test {};
using SoftKinds = ::testing::Types<BasicSoftExtended<PortableWide>, SoftExtended>;
TYPED_TEST_SUITE(SoftExtendedTest, SoftKinds);

struct BinaryCase {
  char operation;
  ExtendedParts a, b, result;
};

TYPED_TEST(SoftExtendedTest, ArithmeticRoundsToNearestEvenWithSubnormalsAndSpecialValues) {
  using T = TypeParam;
  const ExtendedParts ulp = positive(kOne - 63, kTop), half_ulp = positive(kOne - 64, kTop);
  const BinaryCase cases[] = {
      {'+', kOneValue, half_ulp, kOneValue},                                // a tie, to even
      {'+', positive(kOne, kTop + 1), half_ulp, positive(kOne, kTop + 2)},  // a tie, up to even
      {'+', kOneValue, positive(kOne - 64, kTop + 1), positive(kOne, kTop + 1)},
      {'-', positive(kOne, kTop + 1), kOneValue, ulp},  // cancellation is exact
      {'-', kOneValue, kOneValue, kZero},
      {'+', kNegativeZero, kNegativeZero, kNegativeZero},
      {'-', kNegativeZero, kZero, kNegativeZero},
      {'-', kLeastNormal, kLeastSubnormal, positive(0, kTop - 1)},
      {'+', positive(0, kTop - 1), kLeastSubnormal, kLeastNormal},
      {'-', kOneValue, positive(kOne - 65, kTop), kOneValue},  // a tie below 1, to even
      {'-', kOneValue, positive(kOne - 64, kTop), positive(kOne - 1, ~std::uint64_t{0})},
      {'*', kLargest, positive(kOne + 1, kTop), kInfinity},
      {'+', kLargest, positive(0x7FFE - 64, kTop), kInfinity},  // half an ulp up, to even
      {'+', kLargest, positive(0x7FFE - 65, kTop), kLargest},
      {'*', kLeastNormal, positive(kOne - 1, kTop), positive(0, kTop >> 1)},
      {'*', kLeastSubnormal, positive(kOne - 1, kTop), kZero},  // 0.5 of the last place: even
      {'*', positive(0, 3), positive(kOne - 1, kTop), positive(0, 2)},
      {'*', kLeastSubnormal, positive(kOne - 1, 0xC000000000000000), kLeastSubnormal},
      {'*', negative(0, 1), positive(kOne - 2, kTop), kNegativeZero},
      {'*', kLeastNormal, positive(kOne - 1, ~std::uint64_t{0}), kLeastNormal},  // rounds up to it
      {'*', positive(kOne - 1, ~std::uint64_t{0}), positive(kOne - 1, ~std::uint64_t{0}),
       positive(kOne - 1, ~std::uint64_t{0} - 1)},
      {'*', kZero, kInfinity, kDefaultNaN},
      {'/', kOneValue, positive(kOne + 1, 0xC000000000000000),
       positive(kOne - 2, 0xAAAAAAAAAAAAAAAB)},
      {'/', positive(kOne + 1, kTop), positive(kOne + 1, 0xC000000000000000),
       positive(kOne - 1, 0xAAAAAAAAAAAAAAAB)},
      {'/', kLeastNormal, positive(kOne + 1, kTop), positive(0, kTop >> 1)},
      {'/', kOneValue, kZero, kInfinity},
      {'/', negative(kOne, kTop), kZero, negative(0x7FFF, kTop)},
      {'/', kZero, kZero, kDefaultNaN},
      {'/', kInfinity, kInfinity, kDefaultNaN},
      {'-', kInfinity, kInfinity, kDefaultNaN},
  };
  for (const auto& c : cases) {
    T a = T::from_parts(c.a), b = T::from_parts(c.b);
    T result = c.operation == '+'   ? a + b
               : c.operation == '-' ? a - b
               : c.operation == '*' ? a * b
                                    : a / b;
    EXPECT_EQ(result.parts(), c.result) << ::testing::PrintToString(c.a) << " " << c.operation
                                        << " " << ::testing::PrintToString(c.b);
  }
}

TYPED_TEST(SoftExtendedTest, ConversionsRoundOnceToNearestEven) {
  using T = TypeParam;
  struct SingleCase {
    ExtendedParts x;
    std::uint32_t bits;
  };
  const SingleCase singles[] = {
      {positive(kOne, kTop | 1ull << 39), 0x3F800000},      // a tie, to even
      {positive(kOne, kTop | 3ull << 39), 0x3F800002},      // a tie, up to even
      {positive(kOne, kTop | 1ull << 39 | 1), 0x3F800001},  // just above the tie
      {positive(kOne - 150, kTop), 0x00000000},             // half the least subnormal
      {positive(kOne - 150, kTop | 1), 0x00000001},
      {positive(kOne - 150, 0xC000000000000000), 0x00000001},
      {negative(kOne - 151, kTop), 0x80000000},
      {positive(kOne - 127, 0xFFFFFF8000000000), 0x00800000},  // rounds up to the least normal
      {positive(kOne + 127, 0xFFFFFF7FFFFFFFFF), 0x7F7FFFFF},
      {positive(kOne + 127, 0xFFFFFF8000000000), 0x7F800000},  // beyond the largest single
      {kLargest, 0x7F800000},
      {kDefaultNaN, 0xFFC00000},
  };
  for (const auto& c : singles) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(T::from_parts(c.x).to_single()), c.bits)
        << ::testing::PrintToString(c.x);
  }
  struct DoubleCase {
    ExtendedParts x;
    std::uint64_t bits;
  };
  const DoubleCase doubles[] = {
      {positive(kOne, kTop | 1ull << 10), 0x3FF0000000000000},
      {positive(kOne, kTop | 3ull << 10), 0x3FF0000000000002},
      {positive(kOne - 1075, kTop), 0},
      {positive(kOne - 1075, 0xC000000000000000), 1},
      {positive(kOne + 1023, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000},
      {negative(kOne + 1023, 0xFFFFFFFFFFFFFBFF), 0xFFEFFFFFFFFFFFFF},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(T::from_parts(c.x).to_double()), c.bits)
        << ::testing::PrintToString(c.x);
  }

  EXPECT_EQ(T(std::bit_cast<float>(0x00000001u)).parts(), positive(kOne - 149, kTop));
  EXPECT_EQ(T(std::bit_cast<double>(std::uint64_t{1})).parts(), positive(kOne - 1074, kTop));
  EXPECT_EQ(T(std::bit_cast<float>(0x7F800001u)).parts(), positive(0x7FFF, 0xC000010000000000));
  EXPECT_EQ(T(-0.0f).parts(), kNegativeZero);
  EXPECT_EQ(T(std::numeric_limits<std::int64_t>::min()).parts(), negative(kOne + 63, kTop));
  EXPECT_EQ(T(~std::uint64_t{0}).parts(), positive(kOne + 63, ~std::uint64_t{0}));

  EXPECT_EQ(T::from_parts(negative(kOne + 63, kTop)).to_integer(),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(T::from_parts(positive(kOne + 62, ~std::uint64_t{0})).to_integer(),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(T::from_parts(negative(kOne + 1, 0xA000000000000000)).to_integer(), -2);  // -2.5
  EXPECT_EQ(T::from_parts(negative(kOne - 1, 0xC000000000000000)).to_integer(), 0);   // -0.75
}

// To nearest, ties to even, the sign kept on a zero.
TYPED_TEST(SoftExtendedTest, NearestIntegerTiesToEven) {
  using T = TypeParam;
  struct Case {
    ExtendedParts x, nearest;
  };
  const Case cases[] = {
      {positive(kOne - 1, kTop), kZero},                                   // 0.5: to 0
      {negative(kOne - 1, kTop), kNegativeZero},                           // -0.5: to -0
      {positive(kOne - 1, kTop + 1), kOneValue},                           // just above 0.5
      {negative(kOne - 2, 0xC000000000000000), kNegativeZero},             // -0.375
      {positive(kOne, 0xC000000000000000), positive(kOne + 1, kTop)},      // 1.5: to 2
      {positive(kOne + 1, 0xA000000000000000), positive(kOne + 1, kTop)},  // 2.5: to 2
      {negative(kOne + 1, 0xE000000000000000), negative(kOne + 2, kTop)},  // -3.5: to -4
      {positive(kOne + 1, 0xA000000000000001), positive(kOne + 1, 0xC000000000000000)},
      {positive(kOne + 62, kTop | 1), positive(kOne + 62, kTop)},      // 2^62 + 0.5: to even
      {positive(kOne + 62, kTop | 3), positive(kOne + 62, kTop | 4)},  // 2^62 + 1.5: up
      {positive(kOne + 63, kTop | 1), positive(kOne + 63, kTop | 1)},  // already whole
      {positive(kOne + 62, ~std::uint64_t{0} - 1), positive(kOne + 62, ~std::uint64_t{0} - 1)},
      {positive(kOne + 61, ~std::uint64_t{0}), positive(kOne + 62, kTop)},      // carries out
      {positive(kOne + 61, ~std::uint64_t{0} - 1), positive(kOne + 62, kTop)},  // a tie, up
      {kLeastSubnormal, kZero},
      {negative(0, 1), kNegativeZero},
      {kNegativeZero, kNegativeZero},
      {kInfinity, kInfinity},
      {kDefaultNaN, kDefaultNaN},
      {positive(0x7FFF, kTop | 1), positive(0x7FFF, kTop | kTop >> 1 | 1)},  // made quiet
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearest_integer(T::from_parts(c.x)).parts(), c.nearest)
        << ::testing::PrintToString(c.x);
  }
}

TYPED_TEST(SoftExtendedTest, FloorAndComparisons) {
  using T = TypeParam;
  struct FloorCase {
    ExtendedParts x, floor;
  };
  const FloorCase cases[] = {
      {negative(kOne - 1, kTop), negative(kOne, kTop)},  // -0.5 gives -1
      {positive(kOne - 1, kTop), kZero},
      {kNegativeZero, kNegativeZero},
      {negative(kOne, 0xC000000000000000), negative(kOne + 1, kTop)},  // -1.5 gives -2
      {positive(kOne + 1, ~std::uint64_t{0}), positive(kOne + 1, 0xC000000000000000)},
      {negative(kOne + 62, ~std::uint64_t{0}), negative(kOne + 63, kTop)},  // carries out
      {positive(kOne + 63, kTop | 1), positive(kOne + 63, kTop | 1)},
      {kLeastSubnormal, kZero},
      {negative(0, 1), negative(kOne, kTop)},
      {kInfinity, kInfinity},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(floor(T::from_parts(c.x)).parts(), c.floor) << ::testing::PrintToString(c.x);
  }

  const T zero = T::from_parts(kZero), minus_zero = T::from_parts(kNegativeZero);
  const T nan = T::from_parts(kDefaultNaN), one = T(1);
  EXPECT_TRUE(zero == minus_zero && zero <= minus_zero && zero >= minus_zero);
  EXPECT_FALSE(zero < minus_zero || zero > minus_zero);
  EXPECT_FALSE(nan == nan || nan < one || nan > one || nan <= one || nan >= one);
  EXPECT_TRUE(T::from_parts(kLeastSubnormal) < T::from_parts(kLeastNormal));
  EXPECT_TRUE(T(-1) < T::from_parts(negative(0, 1)));
  EXPECT_TRUE(T::from_parts(positive(kOne + 1, kTop)) >
              T::from_parts(positive(kOne, ~std::uint64_t{0})));
}

// The portable 128-bit products and quotients against the compiler's.
#if defined(__SIZEOF_INT128__)
TEST(WideArithmetic, PortableProductsAndQuotientsAreTheCompilers) {
  OperandSource source(128);
  int differences = 0;
  for (int i = 0; i < 1000000; ++i) {
    std::uint64_t a = source.significand() >> source.below(64),
                  b = source.significand() >> source.below(64);
    if (PortableWide::multiply(a, b) != CompilerWide::multiply(a, b) && ++differences < 5) {
      ADD_FAILURE() << std::hex << a << " * " << b;
    }
    std::uint64_t divisor = source.significand();  // top bit set
    std::uint64_t high = source.bits() % divisor, low = source.bits();
    if (i % 4 == 0) high = divisor - 1;
    Quotient p = PortableWide::divide(high, low, divisor),
             c = CompilerWide::divide(high, low, divisor);
    if ((p.quotient != c.quotient || p.remainder != c.remainder) && ++differences < 5) {
      ADD_FAILURE() << std::hex << high << ":" << low << " / " << divisor;
    }
  }
  EXPECT_EQ(differences, 0);
}
#endif

// ---- the same bits on every machine ----------------------------------------

// Runs a fixed stream of operations of every kind in T and folds the bits of
// every result into one number.
template <typename T>
std::uint64_t digest_of_operations(int count) {
  OperandSource source(20261223);
  std::uint64_t digest = 14695981039346656037ull;
  auto fold = [&](std::uint64_t bits) { digest = (digest ^ bits) * 1099511628211ull; };
  auto fold_parts = [&](T x) {
    ExtendedParts p = x.parts();
    fold(p.significand);
    fold(static_cast<std::uint64_t>(p.negative) << 16 | p.exponent);
  };
  for (int i = 0; i < count; ++i) {
    ExtendedParts a = source.operand();
    T x = T::from_parts(a);
    T y = T::from_parts(source.partner(a, false, false));
    T m = T::from_parts(source.partner(a, true, false));
    T d = T::from_parts(source.partner(a, false, true));
    fold_parts(x + y);
    fold_parts(x - y);
    fold_parts(x * m);
    fold_parts(x / d);
    fold_parts(floor(x));
    fold_parts(nearest_integer(x));
    fold(testing::relations(x, y));
    fold(std::bit_cast<std::uint32_t>(x.to_single()));
    fold(std::bit_cast<std::uint64_t>(x.to_double()));
    T nan = T::from_parts(source.nan());
    fold_parts(nan + x);
    fold_parts(x * nan);
    fold_parts(T(std::bit_cast<float>(static_cast<std::uint32_t>(source.bits()))));
    fold_parts(T(std::bit_cast<double>(source.bits())));
    fold_parts(T(static_cast<std::int64_t>(source.bits()) >> source.below(64)));
  }
  return digest;
}

// The digest of the x87 unit's own results for this stream.
constexpr std::uint64_t kHardwareDigest = 12699631197492718024u;
constexpr int kDigestOperations = 200000;

TEST(ExtendedEverywhere, SoftwareResultsAreTheHardwaresBitForBit) {
  EXPECT_EQ(digest_of_operations<SoftExtended>(kDigestOperations), kHardwareDigest);
  EXPECT_EQ(digest_of_operations<BasicSoftExtended<PortableWide>>(kDigestOperations),
            kHardwareDigest);
#if defined(TALVORAN_HAS_NATIVE_EXTENDED)
  EXPECT_EQ(digest_of_operations<NativeExtended>(kDigestOperations), kHardwareDigest);
#endif
}

// ---- against the hardware, operation by operation ---------------------------

#if defined(TALVORAN_HAS_NATIVE_EXTENDED)

using testing::Twin;
using testing::TwinTally;

constexpr int kOperands = 4000000;

// Runs step on count operands with every Twin operation counted, prints the
// count and expects no difference.
void differential(const char* name, int count, std::uint64_t seed,
                  const std::function<void(OperandSource&)>& step) {
  OperandSource source(seed);
  TwinTally tally;
  testing::twin_tally = &tally;
  for (int i = 0; i < count; ++i) step(source);
  testing::twin_tally = nullptr;
  std::printf("%-22s %10llu operations, %llu differences\n", name,
              static_cast<unsigned long long>(tally.operations),
              static_cast<unsigned long long>(tally.differences));
  EXPECT_GT(tally.operations, 0u);
  EXPECT_EQ(tally.differences, 0u) << tally.first;
}

TEST(ExtendedAgainstHardware, AddAndSubtract) {
  differential("add", kOperands, 1, [](OperandSource& s) {
    ExtendedParts a = s.operand();
    Twin::of(a) + Twin::of(s.partner(a, false, false));
  });
  differential("subtract", kOperands, 2, [](OperandSource& s) {
    ExtendedParts a = s.operand();
    Twin::of(a) - Twin::of(s.partner(a, false, false));
  });
}

TEST(ExtendedAgainstHardware, MultiplyAndDivide) {
  differential("multiply", kOperands, 3, [](OperandSource& s) {
    ExtendedParts a = s.operand();
    Twin::of(a) * Twin::of(s.partner(a, true, false));
  });
  differential("divide", kOperands, 4, [](OperandSource& s) {
    ExtendedParts a = s.operand();
    Twin::of(a) / Twin::of(s.partner(a, false, true));
  });
}

TEST(ExtendedAgainstHardware, CompareAndFloor) {
  differential("compare", kOperands, 5, [](OperandSource& s) {
    ExtendedParts a = s.operand();
    testing::compare(Twin::of(a), Twin::of(s.partner(a, false, false)));
  });
  differential("floor", kOperands, 6, [](OperandSource& s) { floor(Twin::of(s.operand())); });
  differential("nearest integer", kOperands, 14,
               [](OperandSource& s) { nearest_integer(Twin::of(s.operand())); });
  // Values half-way between two integers, where the ties go to even.
  differential("nearest integer, ties", kOperands / 4, 15, [](OperandSource& s) {
    int power = s.below(63);
    std::uint64_t fraction = ~std::uint64_t{0} >> (power + 1);
    std::uint64_t significand = (s.significand() & ~fraction) | ((fraction >> 1) + 1);
    Twin x = Twin::of(OperandSource::with(s.below(2) == 0, kExtendedBias + power, significand));
    nearest_integer(x), floor(x);
  });
}

TEST(ExtendedAgainstHardware, Conversions) {
  differential("to single", kOperands, 7,
               [](OperandSource& s) { testing::store(Twin::of(s.operand())); });
  differential("to double", kOperands, 8,
               [](OperandSource& s) { testing::to_double(Twin::of(s.operand())); });
  differential("to integer", kOperands, 9, [](OperandSource& s) {
    // Magnitudes below 2^63, where the conversion is defined.
    int exponent = s.between(kExtendedBias - 3, kExtendedBias + 62);
    testing::to_integer(Twin::of(OperandSource::with(s.below(2) == 0, exponent, s.significand())));
  });
  differential("from single and double", kOperands, 10, [](OperandSource& s) {
    std::uint64_t bits = s.bits();
    testing::widened(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    testing::widened(std::bit_cast<double>(bits));
  });
  differential("from integer", kOperands, 11, [](OperandSource& s) {
    testing::widened(static_cast<std::int64_t>(s.bits()) >> s.below(64));
  });
}

// NaN operands: the result is the NaN made quiet, or of two the greater.
TEST(ExtendedAgainstHardware, NaNOperands) {
  differential("NaN operands", kOperands / 4, 12, [](OperandSource& s) {
    ExtendedParts a = s.nan(), b = s.below(2) == 0 ? s.nan() : s.operand();
    if (s.below(8) == 0) b = {!a.negative, a.exponent, a.significand};  // the same but the sign
    Twin nan = Twin::of(a), other = Twin::of(b);
    nan + other, other - nan, nan *other, other / nan, floor(nan), nearest_integer(nan);
    testing::store(nan);
    testing::to_double(nan), testing::compare(nan, other);
  });
}

// The number text multiplies singles and 18-digit integers by the powers of
// ten, up to three in a row, then by one tenth.
TEST(ExtendedAgainstHardware, ScalingByPowersOfTen) {
  differential("number text scaling", kOperands, 13, [](OperandSource& s) {
    Twin y = s.below(2) == 0
                 ? Twin::of(std::bit_cast<float>(static_cast<std::uint32_t>(s.bits()) & 0x7F7FFFFF))
                 : testing::widened(static_cast<std::int64_t>(s.bits() % 1000000000000000000));
    std::size_t half = s.below(2) == 0 ? 0 : 19;
    for (std::size_t first : {0, 7, 14}) {
      std::size_t digit = first == 14 ? s.below(6) : s.below(8);
      if (digit != 0) y = y * Twin::of(kPowerOfTenTable[half + first + digit - 1].value.parts());
    }
    if (!(y < Twin::of(kScalingLimit.parts()))) y = y * Twin::of(kOneTenth.parts());
    testing::to_double(y);
    testing::store(y);
  });
}

// Every square's centre, and typed positions: random ones, and those on and
// next to every DD.MM minute, where the squares' edges lie.
TEST(ExtendedAgainstHardware, ConversionScreenExpressions) {
  differential("grid screen, every square", 1, 14, [](OperandSource&) {
    for (int field = 0; field < 18; ++field) {
      for (int square = 0; square < 10; ++square) {
        for (int subsquare = 0; subsquare < 24; ++subsquare) {
          testing::grid_to_position(field, square, subsquare, 0, 0, 0);
          testing::grid_to_position(0, 0, 0, field, square, subsquare);
        }
      }
    }
  });
  differential("position screen, random", kOperands / 8, 15, [](OperandSource& s) {
    auto typed = [&](float limit) {
      float magnitude =
          s.below(2) == 0
              ? std::bit_cast<float>(static_cast<std::uint32_t>(
                    s.below(std::bit_cast<std::uint32_t>(limit) + std::uint64_t{1})))
              : static_cast<float>(static_cast<double>(s.bits() >> 11) * 0x1p-53 * limit);
      return s.below(2) == 0 ? magnitude : -magnitude;
    };
    testing::longitude_to_grid(typed(180));
    testing::latitude_to_grid(typed(90));
  });
  differential("position screen, minutes", 1, 16, [](OperandSource&) {
    for (int degrees = 0; degrees <= 180; ++degrees) {
      for (int minutes = 0; minutes < 60; ++minutes) {
        float ddmm = static_cast<float>(degrees + minutes / 100.0);
        for (int step = -4; step <= 4; ++step) {
          float near = std::bit_cast<float>(std::bit_cast<std::uint32_t>(ddmm) + step);
          for (float typed : {near, -near}) {
            if (std::abs(typed) <= 180) testing::longitude_to_grid(typed);
            if (std::abs(typed) <= 90) testing::latitude_to_grid(typed);
          }
        }
      }
    }
  });
}

#endif

}  // namespace
}  // namespace talvoran
