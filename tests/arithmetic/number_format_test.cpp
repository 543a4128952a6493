// SPDX-License-Identifier: MIT
#include "arithmetic/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "tests/support/exact_decimal.h"
#include "tests/support/number_text_steps.h"

namespace talvoran {
namespace {

using testing::exact_display_text;
using testing::format_number_by_steps;
using testing::in_exact_range;
using testing::kExactHighBits;
using testing::kExactLowBits;

std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

struct FormatCase {
  float x;
  const char* text;
};

TEST(FormatNumber, WorkedExamples) {
  const FormatCase cases[] = {
      {32.28f, " 32.28"},
      {-97.03f, "-97.03"},
      {30.3f, " 30.3"},
      {45.0f, " 45"},
      {0.05f, " .05"},
      {-0.3f, "-.3"},
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {100.0f, " 100"},
      {179.59f, " 179.59"},
      {-89.59f, "-89.59"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {1e7f, " 1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {1234567.5f, " 1234568"},
      {1234568.5f, " 1234569"},
      {123456.25f, " 123456.3"},
      {1.0f / 3.0f, " .3333333"},
      {0.00001f, " .00001"},
      {0.0000001f, " .0000001"},
      {0.00000012f, " 1.2E-07"},
      {0.0012345f, " .0012345"},
      {0.001234567f, " 1.234567E-03"},
      {16777216.0f, " 1.677722E+07"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      // The answers of the grid-square screen.
      {0.01f, " .01"},
      {-0.02f, "-.02"},
      {5.28f, " 5.28"},
      {-10.57f, "-10.57"},
      {-179.57f, "-179.57"},
      {90.01f, " 90.01"},
      // z ends just below 0.1 after the one-tenth correction.
      {1000.0f, " 1000"},
      // z is just below .875: adding the margin carries past 64 bits.
      {875.0f, " 875"},
      {-875.0f, "-875"},
      {-1e-30f, "-1E-30"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.x), c.text) << c.text;
}

// Every binade of the exact range, both signs: its edges and a random sample.
TEST(FormatNumber, AgreesWithTheExactDecimalExpansionInEveryBinade) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
  int mismatches = 0;
  auto check = [&](std::uint32_t magnitude) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      float x = from_bits(magnitude | sign);
      if (!in_exact_range(x)) continue;
      std::string want = exact_display_text(x);
      std::string got = format_number(x);
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << std::hex << bits_of(x) << ": \"" << got << "\", exact \"" << want << "\"";
      }
    }
  };
  for (std::uint32_t field = kExactLowBits >> 23; field <= kExactHighBits >> 23; ++field) {
    std::uint32_t binade = field << 23;
    for (std::uint32_t m = 0; m < 1000; ++m) {
      check(binade | m);
      check(binade | (0x7FFFFF - m));
    }
    for (int i = 0; i < 12000; ++i) check(binade | mantissa(random));
  }
  EXPECT_EQ(mismatches, 0);
}

// The quick text (integer products, the seven digits at once) is the text
// the steps give, in every binade of the single format, the subnormals and
// the infinities and NaNs included, on its edges, at random and next to the
// points where the seventh digit changes; make exhaustive compares every
// single.
TEST(FormatNumber, TheQuickTextIsTheTextOfTheStepsInEveryBinade) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
  std::uniform_int_distribution<int> seven_digits(1000000, 9999999), exponent(-45, 38);
  int mismatches = 0;
  auto check = [&](std::uint32_t magnitude) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      float x = from_bits(magnitude | sign);
      std::string steps = format_number_by_steps(x), quick = format_number(x);
      if (quick != steps && ++mismatches <= 10) {
        ADD_FAILURE() << std::hex << bits_of(x) << ": \"" << quick << "\", steps \"" << steps
                      << "\"";
      }
    }
  };
  for (std::uint32_t field = 0; field <= 0xFF; ++field) {
    std::uint32_t binade = field << 23;
    for (std::uint32_t m = 0; m < 1000; ++m) {
      check(binade | m);
      check(binade | (0x7FFFFF - m));
    }
    for (int i = 0; i < 12000; ++i) check(binade | mantissa(random));
  }
  for (int i = 0; i < 200000; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%d5E%d", seven_digits(random), exponent(random));
    std::uint32_t centre = bits_of(std::strtof(text, nullptr)) & 0x7FFFFFFF;
    for (std::uint32_t b = centre - 2; b <= centre + 2; ++b) check(b & 0x7FFFFFFF);
  }
  EXPECT_EQ(mismatches, 0);
}

#if defined(__SIZEOF_INT128__)
// The plain 128-bit integer of the exact texts, against the compiler's, on
// operands of every width from 1 to 128 bits.
TEST(ExactDisplayText, PlainIntegerComputesAsTheCompilers) {
  __extension__ using CompilerWide = unsigned __int128;
  using testing::Unsigned128;
  std::mt19937_64 random(11);
  auto operand = [&](int bits) {
    CompilerWide value = CompilerWide{random()} << 64 | random();
    return bits == 128 ? value : value & ((CompilerWide{1} << bits) - 1);
  };
  auto plain = [](CompilerWide x) {
    return (Unsigned128(static_cast<std::uint64_t>(x >> 64)) << 64) +
           Unsigned128(static_cast<std::uint64_t>(x));
  };
  auto same = [&](Unsigned128 got, CompilerWide want) { return got == plain(want); };
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    CompilerWide a = operand(1 + i % 128), b = operand(1 + i / 128 % 128);
    if (i % 7 == 0) a = b * (a % 1000) + (i % 3 == 0 ? 0 : a % 3);  // near multiples
    int shift = i % 128;
    bool ok = same(plain(a) + plain(b), a + b) && same(plain(a) - plain(b), a - b) &&
              same(plain(a) * plain(b), a * b) && same(plain(a) << shift, a << shift) &&
              (plain(a) < plain(b)) == (a < b) && (plain(a) == plain(b)) == (a == b) &&
              (b == 0 || (same(plain(a) / plain(b), a / b) && same(plain(a) % plain(b), a % b)));
    if (!ok && ++mismatches <= 10) ADD_FAILURE() << "operands " << i;
  }
  EXPECT_EQ(mismatches, 0);
}

// The exact texts of processors without a 128-bit integer, in the plain one,
// are the compiler's integer's: every binade's edges and a random sample.
TEST(ExactDisplayText, PlainIntegerGivesTheCompilersTexts) {
  __extension__ using CompilerWide = unsigned __int128;
  std::mt19937 random(5);
  std::uniform_int_distribution<std::uint32_t> mantissa(0, 0x7FFFFF);
  int mismatches = 0;
  for (std::uint32_t field = kExactLowBits >> 23; field <= kExactHighBits >> 23; ++field) {
    for (int i = 0; i < 600; ++i) {
      std::uint32_t m = i < 2 ? i * 0x7FFFFF : mantissa(random);
      float x = from_bits(field << 23 | m);
      if (!in_exact_range(x)) continue;
      std::string want = testing::exact_display_text_in<CompilerWide>(x);
      std::string got = testing::exact_display_text_in<testing::Unsigned128>(x);
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << std::hex << bits_of(x) << ": \"" << got << "\", wanted \"" << want << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

// The Numbers on and next to the points where the seventh digit changes.
TEST(FormatNumber, RoundsHalvesUpAtSevenDigitHalfWayPoints) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> seven_digits(1000000, 9999999);
  std::uniform_int_distribution<int> decimal_exponent(-12, 13);
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%d5E%d", seven_digits(random), decimal_exponent(random));
    float nearest = std::strtof(text, nullptr);
    std::uint32_t centre = bits_of(nearest);
    for (std::uint32_t b = centre - 2; b <= centre + 2; ++b) {
      for (std::uint32_t sign : {0u, 0x80000000u}) {
        float x = from_bits(b | sign);
        if (!in_exact_range(x)) continue;
        std::string want = exact_display_text(x);
        std::string got = format_number(x);
        if (got != want && ++mismatches <= 10) {
          ADD_FAILURE() << text << " " << std::hex << bits_of(x) << ": \"" << got << "\", exact \""
                        << want << "\"";
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace talvoran
