// SPDX-License-Identifier: MIT
#include "locator/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>

#include "console/run_error.h"

namespace talvoran {

// Failures show the values, not their bytes.
static void PrintTo(Ext x, std::ostream* out) {
  ExtendedParts p = x.value().parts();
  *out << (p.negative ? "-" : "+") << std::hex << p.exponent << ":" << p.significand << std::dec
       << " (" << x.value().to_double() << ")";
}
static void PrintTo(Number x, std::ostream* out) {
  *out << std::hexfloat << x.single() << std::defaultfloat << " (" << x.single() << ")";
}

namespace {

// Expressions mix Numbers, Ext and integer literals; a float or double never
// takes part, and a Number never turns back into one by itself.
template <typename A, typename B>
concept Multipliable = requires(A a, B b) {
  a* b;
};
static_assert(Multipliable<Number, Number>);
static_assert(Multipliable<Number, int>);
static_assert(Multipliable<int, Ext>);
static_assert(!Multipliable<Number, double>);
static_assert(!Multipliable<Number, float>);
static_assert(!Multipliable<Ext, long double>);
static_assert(!std::is_convertible_v<Number, float>);
static_assert(!std::is_convertible_v<Ext, long double>);
static_assert(!std::is_convertible_v<double, Number>);
static_assert(std::is_convertible_v<Ext, Number>);

Number single(float value) {
  return Number::from_single(value);
}

Ext extended(double value) {
  return Ext::exactly(Extended(value));
}
// significand * 2^exponent.
Ext extended(std::uint64_t significand, int exponent) {
  return Ext::exactly(extended_from(significand, exponent));
}

void expect_error(int number, const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no error raised";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, number);
  }
}

TEST(ExtendedArithmetic, RoundsToSixtyFourBitsToNearestEven) {
  const Ext one = 1;
  EXPECT_EQ((one + extended(0x1p-63)) - one, extended(0x1p-63));
  EXPECT_EQ(one + extended(0x1p-64), one);  // a tie goes to the even significand
  EXPECT_EQ(one + extended(0x3p-64), one + extended(0x1p-62));
#if defined(__x86_64__) || defined(__i386__)
  std::uint16_t control;
  asm volatile("fnstcw %0" : "=m"(control));
  EXPECT_EQ(control >> 8 & 3, 3) << "x87 precision control below 64 bits";
  EXPECT_EQ(control >> 10 & 3, 0) << "x87 rounding not to nearest";
#endif
}

TEST(NumberModel, ConstantsAreTheirSingleValues) {
  EXPECT_EQ(Ext(kSixTenths), extended(0.60000002384185791015625));
  EXPECT_EQ(Ext(kOneTwentyFourth), extended(0.0416666679084300994873046875));
  EXPECT_EQ(Ext(kOneFortyEighth), extended(0.02083333395421504974365234375));
  EXPECT_EQ(Ext(kOneMillionth), extended(9.999999974752427078783512115478515625E-7));
}

TEST(NumberModel, ExpressionsStayExtendedAndRoundOnStore) {
  Number big = 16777216;  // 2^24: adding 1 is lost in single
  EXPECT_EQ(big + 1 - big, 1);
  Number stored = big + 1;
  EXPECT_EQ(stored, big);
  Number odd = big + 3;  // 16777219 rounds to the even 16777220
  EXPECT_EQ(odd, 16777220);
  EXPECT_EQ(floor_int(big + 1 + kSixTenths) - big, 1);  // floor_int's result is not rounded

  // The longitude of JJ00AA: -1/24, then +360 and -360, each stored.
  Number fa = 9, fs = 0, x = 0;
  Number lond = 180 - 20 * fa - 2 * fs - x / 12 - kOneTwentyFourth;
  EXPECT_EQ(lond.single(), -0.0416666679084300994873046875f);
  lond = lond + 360;
  lond = lond - 360;
  EXPECT_EQ(lond.single(), -0.041656494140625f);
}

TEST(NumberModel, StoreRaisesOverflowBeyondTheLargestSingleAndUnderflowsSilently) {
  const float max = std::numeric_limits<float>::max();
  EXPECT_EQ(Number(extended(0xFFFFFF7FFFFFFFFF, 64)).single(), max);  // just under half an ulp
  expect_error(error::kOverflow, [] { Number{extended(0xFFFFFF8000000000, 64)}; });
  expect_error(error::kOverflow, [&] { Number{single(max) * 2}; });
  expect_error(error::kOverflow, [&] { Number{-single(max) * 2}; });

  EXPECT_EQ(Number(extended(0x1p-150)).bits(), 0x00000000u);  // a tie: to even, zero
  EXPECT_EQ(Number(extended(-0x3p-151)).bits(), 0x80000001u);
  EXPECT_EQ(Number(extended(-0x1p-151)).bits(), 0x80000000u);
  expect_error(error::kOverflow,
               [] { Number::from_single(std::numeric_limits<float>::infinity()); });
  expect_error(error::kOverflow,
               [] { Number::from_single(std::numeric_limits<float>::quiet_NaN()); });
}

TEST(NumberModel, ArithmeticRaisesAtTheFailingOperation) {
  Number zero = 0, one = 1;
  expect_error(error::kDivisionByZero, [&] { one / zero; });
  expect_error(error::kDivisionByZero, [&] { -one / zero; });
  expect_error(error::kOverflow, [&] { zero / zero; });
  const Ext largest = extended(~std::uint64_t{0}, 16383 - 63);
  expect_error(error::kOverflow, [&] { largest * 2; });
  expect_error(error::kOverflow, [&] { largest + largest; });
  expect_error(error::kOverflow, [] {
    Ext::exactly(Extended::from_parts({false, 0x7FFF, std::uint64_t{1} << 63}));  // infinity
  });
  EXPECT_EQ(extended(1, -16000) * extended(1, -16000), 0);  // underflow is silent
}

TEST(NumberModel, ComparisonsAreExact) {
  Number a = single(0.1f);
  EXPECT_TRUE(a > extended(0xCCCCCCCCCCCCCCCD, -67));  // 0.1f is just above 0.1
  EXPECT_TRUE(single(-0.0f) == 0);
  EXPECT_TRUE(single(90.01f) > 90);
  EXPECT_FALSE(Number(90) > 90);
  EXPECT_TRUE(single(-90.01f) < -90);
}

TEST(NumberModel, FloorSignAndAbsolute) {
  EXPECT_EQ(floor_int(single(-0.5f)), -1);
  EXPECT_EQ(floor_int(Number::from_bits(0x403FFFFF)), 2);  // the single just below 3
  EXPECT_EQ(floor_int(single(-3.0f)), -3);

  EXPECT_EQ(sign_of(single(-97.03f)).bits(), Number(-1).bits());
  EXPECT_EQ(sign_of(single(1e-45f)).bits(), Number(1).bits());
  EXPECT_EQ(sign_of(single(0.0f)).bits(), 0x00000000u);
  EXPECT_EQ(sign_of(single(-0.0f)).bits(), 0x80000000u);  // negative zero stays negative

  EXPECT_EQ(Number(absolute(single(-33.52f))).single(), 33.52f);
  EXPECT_EQ(Number(absolute(single(-0.0f))).bits(), 0x00000000u);
}

TEST(NumberModel, RoundToIntTiesToEvenWithinSixteenBits) {
  struct Case {
    double x;
    int rounded;
  };
  const Case cases[] = {{2.5, 2},         {3.5, 4},           {-2.5, -2},    {-3.5, -4},
                        {0.49, 0},        {-0.5, 0},          {65.0, 65},    {90.4, 90},
                        {32767.4, 32767}, {-32768.5, -32768}, {-0x1p-70, 0}, {-32768.4, -32768}};
  for (const auto& c : cases) EXPECT_EQ(round_to_int(extended(c.x)), c.rounded) << c.x;
  for (double outside : {32767.5, -32768.6, -32769.2, 1e9, -1e9}) {
    expect_error(error::kOverflow, [&] { round_to_int(extended(outside)); });
  }
}

TEST(NumberModel, CodeDifferenceOfBytes) {
  EXPECT_EQ(code_difference('A', 65), 0);
  EXPECT_EQ(code_difference('R', 65), 17);
  EXPECT_EQ(code_difference('9', 48), 9);
  EXPECT_EQ(code_difference('a', 65), 32);
  EXPECT_EQ(code_difference('\0', 65), -65);
  EXPECT_EQ(code_difference(static_cast<char>(255), 48), 207);  // codes are unsigned bytes
  expect_error(error::kOverflow, [] { code_difference('A', -32768); });
}

struct AngleCase {
  float given;
  float result;
};

TEST(DdmmAngles, ToDegrees) {
  const AngleCase cases[] = {
      {0.0f, 0.0f},
      {-0.3f, -0.5f},
      {90.0f, 90.0f},
      {180.0f, 180.0f},
      {32.47f, 32.783336639404296875f},
      {32.75f, 33.25f},  // minutes are not checked against 60
      {32.99f, 33.65f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ddmm_to_degrees(single(c.given)).single(), c.result) << c.given;
  }
  // 33.52 south is 33 + 52/60 = 33.8666... degrees, negated. The single 33.52
  // is 8787067 / 2^18 (33.520000457763671875) and 0.6 is 10066330 / 2^24, so
  // the extended result is 33.866667395167851...: its nearest single,
  // 8877944 / 2^18, is one unit in the last place above the single nearest to
  // 33 + 52/60 (8877943 / 2^18).
  Number a = single(-33.52f), s;
  Number degrees = ddmm_to_degrees(a, s);
  EXPECT_EQ(a.single(), 33.52f);
  EXPECT_EQ(s.single(), -1);
  EXPECT_EQ(degrees.single(), std::ldexp(-8877944.0f, -18));
  EXPECT_NEAR(degrees.single(), -(33 + 52 / 60.0), std::ldexp(1.0, -18));
  // 0.20 is 20 minutes, 1/3 degree. The single 0.2 is 13421773 / 2^26, so the
  // quotient by the single 0.6 is 13421773 / 40265320 = 0.33333332505...,
  // whose nearest single is 11184810 / 2^25: below 11184811 / 2^25, the
  // single nearest to 1/3, which dividing by the exact 0.6 would give.
  EXPECT_EQ(ddmm_to_degrees(single(0.2f)).single(), std::ldexp(11184810.0f, -25));
}

TEST(DdmmAngles, FromDegreesTruncatesMinutes) {
  const AngleCase cases[] = {
      {0.0f, 0.0f},
      {0.02083333395421505f, 0.01f},  // 1/48 degree: 1.25 minutes
      {-0.041656494140625f, -0.02f},
      {5.479166507720947f, 5.28f},
      {-10.958343505859375f, -10.57f},  // 57.5 minutes
      {5.458333333f, 5.27f},            // 27.5 minutes
      {32.4749985f, 32.28f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(degrees_to_ddmm(single(c.given)).single(), c.result) << c.given;
  }
  Number d = single(-10.958343505859375f), s;
  EXPECT_EQ(degrees_to_ddmm(d, s).single(), -10.57f);
  EXPECT_EQ(d.single(), 10.958343505859375f);
  EXPECT_EQ(s.single(), -1);
}

}  // namespace
}  // namespace talvoran
