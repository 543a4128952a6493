// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "tests/support/exact_decimal.h"

namespace talvoran {
namespace {

using testing::exact_display_text;
using testing::in_exact_range;
using testing::kExactHighBits;
using testing::kExactLowBits;

std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// ---- the stored constants, against exact integer arithmetic ----------------

// Just enough of an unsigned big integer to find the extended value nearest
// to a power of ten.
class BigInteger {
 public:
  explicit BigInteger(std::uint32_t n) : limbs_{n} {}

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  int bit_length() const {
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }
  bool bit(int i) const {
    std::size_t limb = static_cast<std::size_t>(i) / 32;
    return limb < limbs_.size() && (limbs_[limb] >> (i % 32) & 1) != 0;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// A value significand * 2^exponent with a 64-bit significand (top bit set).
struct Extended64 {
  std::uint64_t significand;
  int exponent;
  friend bool operator==(const Extended64&, const Extended64&) = default;
};

Extended64 decompose(Extended value) {
  ExtendedParts p = value.parts();
  return {p.significand, p.exponent - kExtendedBias - 63};
}

// Rounds q + r to the nearest integer, ties to even, where r compares with
// one half as `half_order` (-1 below, 0 equal, 1 above).
Extended64 rounded(std::uint64_t q, int half_order, int exponent) {
  if (half_order > 0 || (half_order == 0 && (q & 1) != 0)) {
    if (++q == 0) return {std::uint64_t{1} << 63, exponent + 65};
  }
  return {q, exponent};
}

// The extended value nearest to 10^n.
Extended64 nearest_power_of_ten(int n) {
  BigInteger five(1);
  for (int i = 0; i < std::abs(n); ++i) five.multiply(5);
  int length = five.bit_length();
  if (n >= 0) {
    // 10^n = 5^n * 2^n: the top 64 bits of 5^n, rounded by the rest.
    if (length <= 64) {
      std::uint64_t q = 0;
      for (int i = length - 1; i >= 0; --i) q = q << 1 | (five.bit(i) ? 1 : 0);
      return {q << (64 - length), n - (64 - length)};
    }
    std::uint64_t q = 0;
    for (int i = length - 1; i >= length - 64; --i) q = q << 1 | (five.bit(i) ? 1 : 0);
    int cut = length - 64;
    int half_order = !five.bit(cut - 1) ? -1 : 0;
    if (half_order == 0) {
      for (int i = cut - 2; i >= 0; --i) {
        if (five.bit(i)) half_order = 1;
      }
    }
    return rounded(q, half_order, n + cut);
  }
  // 10^n = 2^n / 5^|n|: long division of 2^s by 5^|n|, bit by bit, with s
  // chosen so that the quotient has 64 bits.
  int s = length + 63;
  std::vector<bool> divisor(length);
  for (int i = 0; i < length; ++i) divisor[i] = five.bit(i);
  std::vector<int> remainder(length + 1, 0);  // little-endian bits
  auto remainder_at_least_divisor = [&] {
    if (remainder[length] != 0) return true;
    for (int i = length - 1; i >= 0; --i) {
      if (remainder[i] != divisor[i]) return remainder[i] > divisor[i];
    }
    return true;
  };
  auto subtract_divisor = [&] {
    int borrow = 0;
    for (int i = 0; i <= length; ++i) {
      int d = remainder[i] - (i < length ? divisor[i] : 0) - borrow;
      borrow = d < 0;
      remainder[i] = d & 1;
    }
  };
  std::uint64_t q = 0;
  for (int bit = s; bit >= 0; --bit) {
    // remainder = remainder * 2 + (bit == s ? 1 : 0)
    for (int i = length; i > 0; --i) remainder[i] = remainder[i - 1];
    remainder[0] = bit == s ? 1 : 0;
    bool one = remainder_at_least_divisor();
    if (one) subtract_divisor();
    q = q << 1 | (one ? 1 : 0);
  }
  // Compare twice the remainder with the divisor for the rounding.
  std::vector<int> twice(length + 2, 0);
  for (int i = 0; i <= length; ++i) twice[i + 1] = remainder[i];
  int half_order = 0;
  for (int i = length + 1; i >= 0 && half_order == 0; --i) {
    int d = i < length ? divisor[i] : 0;
    if (twice[i] != d) half_order = twice[i] > d ? 1 : -1;
  }
  if ((q >> 63) == 0) std::abort();  // s was chosen so that this cannot be
  return rounded(q, half_order, n - s);
}

TEST(PowerOfTenTable, EveryEntryIsTheNearestExtendedValue) {
  std::vector<int> expected_exponents;
  for (int sign : {1, -1}) {
    for (int j = 1; j <= 7; ++j) expected_exponents.push_back(sign * j);
    for (int j = 1; j <= 7; ++j) expected_exponents.push_back(sign * 8 * j);
    for (int j = 1; j <= 5; ++j) expected_exponents.push_back(sign * 64 * j);
  }
  ASSERT_EQ(kPowerOfTenTable.size(), expected_exponents.size());
  for (std::size_t i = 0; i < kPowerOfTenTable.size(); ++i) {
    const PowerOfTen& entry = kPowerOfTenTable[i];
    EXPECT_EQ(entry.exponent, expected_exponents[i]);
    EXPECT_EQ(decompose(entry.value), nearest_power_of_ten(entry.exponent))
        << "10^" << entry.exponent;
  }
}

TEST(PowerOfTenTable, ScalingLimitAndOneTenthAreExact) {
  EXPECT_EQ(decompose(kScalingLimit), (Extended64{~std::uint64_t{0} - 921, -64}));
  EXPECT_EQ(decompose(kOneTenth), nearest_power_of_ten(-1));
}

TEST(ScaleByPowerOfTen, ZeroLeavesTheValueAndDigitsCombineByMultiplying) {
  const Extended three(3);
  EXPECT_EQ(scale_by_power_of_ten(Extended(3.25), 0).parts(), Extended(3.25).parts());
  // 383 = 7 + 8 * 7 + 64 * 5: the three factors, in group order.
  Extended by_table = three * Extended(1e7);
  by_table *= kPowerOfTenTable[13].value;  // 10^56
  by_table *= kPowerOfTenTable[18].value;  // 10^320
  EXPECT_EQ(scale_by_power_of_ten(three, 383).parts(), by_table.parts());
  Extended down = three * kPowerOfTenTable[19 + 6].value;  // 10^-7
  down *= kPowerOfTenTable[19 + 13].value;                 // 10^-56
  down *= kPowerOfTenTable[19 + 18].value;                 // 10^-320
  EXPECT_EQ(scale_by_power_of_ten(three, -383).parts(), down.parts());
}

// ---- format_number ----------------------------------------------------------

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

// ---- parse_number -----------------------------------------------------------

struct ParseCase {
  const char* text;
  std::optional<float> value;  // nothing: the error below
  std::size_t end;
  int error = 0;
};

ParseCase taken(const char* text, float value, std::size_t end) {
  return {text, value, end};
}
ParseCase failed(const char* text, int error) {
  return {text, std::nullopt, 0, error};
}

// Besides the worked cases: two 20-digit texts at which the 18th digit
// counts and the digits after it are not rounded in (the steps' double lands
// on the half-way point between two singles, a tie that goes to the even
// one); an exponent of 2^32 + 1, beyond any int; and radix digits that do
// not fit 32 bits.
TEST(ParseNumber, WorkedExamples) {
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const ParseCase cases[] = {
      taken("32.28", 32.279998779296875f, 5),
      taken("-97.03", -97.029998779296875f, 6),
      taken("3 2.2 8", 32.279998779296875f, 7),
      taken("1E", 1, 2),
      taken("1E+", 1, 3),
      taken("1 E", 1, 3),
      taken("1e-\t2", 0.01f, 5),
      taken(".5", 0.5f, 2),
      taken("5.", 5, 2),
      taken("-", 0, 1),
      taken("+", 0, 1),
      taken(".", 0, 1),
      taken("-.", 0, 2),
      taken("..", 0, 2),
      taken("...", 0, 2),
      taken("E5", 0, 2),
      taken("", 0, 0),
      taken("-0", 0, 2),
      taken("0E99999", 0, 7),
      taken("1D2", 100, 3),
      taken("1d+2", 100, 4),
      taken("000012.5000", 12.5f, 11),
      taken("12345678901234567890", 12345679395506094080.0f, 20),
      taken("123456789012345678999999", 123456789012345678000000.0f, 24),
      taken("17.135004997253416329", from_bits(0x4189147E), 21),
      taken("1.1920161843299866880", from_bits(0x3F9893FC), 21),
      taken("1-2", 1, 1),
      taken("5..", 5, 2),
      taken(".5.", 0.5f, 2),
      taken("12 x", 12, 3),
      taken("12  %", 12, 5),
      taken("12!", 12, 3),
      taken("1.5#", 1.5f, 4),
      taken("-32768%", -32768, 7),
      taken("00000000000000000000001%", 1, 24),
      taken("40000&", 40000, 6),
      taken("-2147483648&", -2147483648.0f, 12),
      taken("3.4028235E38", max, 12),
      taken("1E-45", tiny, 5),
      taken("1E-46", 0, 5),
      taken("1E-50", 0, 5),
      taken("-1E-50", -0.0f, 6),
      taken("&H1F", 31, 4),
      taken("&h1f", 31, 4),
      taken("&O17", 15, 4),
      taken("&o17", 15, 4),
      taken("&17", 15, 3),
      taken("&18", 1, 2),
      taken("&HFFFF", -1, 6),
      taken("&HFFFF&", 65535, 7),
      taken("&H10000", 65536, 7),
      taken("&HFFFFFFFF", -1, 10),
      taken("&H-1F", -31, 5),
      taken("&H-FFFF", -65535, 7),
      taken("&H 1F", 0, 2),
      taken("&", 0, 1),
      taken("&H8000%", -32768, 7),
      taken("&H7FFFFFFF&", 2147483648.0f, 11),
      taken("&H-80000000&", -2147483648.0f, 12),
      taken("&HFFFFFFF", 268435456.0f, 9),
      taken("&H1FZ", 31, 4),
      failed("12.5%", error::kTypeMismatch),
      failed("1E2%", error::kTypeMismatch),
      failed("40000%", error::kTypeMismatch),
      failed("2147483648&", error::kTypeMismatch),
      failed("1E400%", error::kTypeMismatch),
      failed("%", error::kTypeMismatch),
      failed("-&", error::kTypeMismatch),
      failed("&H%", error::kTypeMismatch),
      failed("&H10000%", error::kTypeMismatch),
      failed("&H100000000%", error::kTypeMismatch),
      failed("&HFFFFFFFF&", error::kTypeMismatch),
      failed("&H-80000001&", error::kTypeMismatch),
      failed("1E39", error::kOverflow),
      failed("1E309", error::kOverflow),
      failed("3.4028236E38", error::kOverflow),
      failed("-3.4028236E38", error::kOverflow),
      failed("1E99999", error::kOverflow),
      failed("1E4294967297", error::kOverflow),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.value) {
      ParsedNumber got = parse_number(c.text, 0);
      EXPECT_EQ(bits_of(got.value), bits_of(*c.value));
      EXPECT_EQ(got.end, c.end);
    } else {
      try {
        parse_number(c.text, 0);
        ADD_FAILURE() << "no error";
      } catch (const RunError& e) {
        EXPECT_EQ(e.number, c.error);
      }
    }
  }
}

// The text of every Number reads back as the single nearest to its decimal
// value.
TEST(ParseNumber, ReadsFormatTextsAsTheNearestSingle) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> magnitude(kExactLowBits, kExactHighBits - 1);
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    float x = from_bits(magnitude(random) | (i % 2 == 0 ? 0 : 0x80000000));
    std::string text = format_number(x);
    ParsedNumber got = parse_number(text, text[0] == ' ' ? 1 : 0);
    EXPECT_EQ(got.end, text.size());
    float nearest = std::strtof(text.c_str(), nullptr);
    if (bits_of(got.value) != bits_of(nearest) && ++mismatches <= 10) {
      ADD_FAILURE() << "\"" << text << "\" reads as " << std::hex << bits_of(got.value);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Decimal texts of up to nine significant digits d, valued d * 10^p with p
// from -11 to 9, written with an exponent and as plain decimals.
TEST(ParseNumber, ReadsTypedValuesOfNineDigitsAsTheNearestSingle) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> length(1, 9);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> power(-11, 9);
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string digits(static_cast<std::size_t>(length(random)), '0');
    for (char& d : digits) d = static_cast<char>('0' + digit(random));
    digits[0] = static_cast<char>('1' + digit(random) % 9);
    int p = power(random);
    std::string sign = i % 3 == 0 ? "-" : "";
    std::string exponent_form = sign + digits + "E" + std::to_string(p);
    std::string plain = sign;
    int whole = static_cast<int>(digits.size()) + p;  // digits before the point
    if (p >= 0) {
      plain += digits + std::string(static_cast<std::size_t>(p), '0');
    } else if (whole > 0) {
      plain += digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
      plain += "." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
    }
    float nearest = std::strtof(exponent_form.c_str(), nullptr);
    for (const std::string& text : {exponent_form, plain}) {
      ParsedNumber got = parse_number(text, 0);
      EXPECT_EQ(got.end, text.size());
      if (bits_of(got.value) != bits_of(nearest) && ++mismatches <= 10) {
        ADD_FAILURE() << text << " reads as " << std::hex << bits_of(got.value) << ", nearest "
                      << bits_of(nearest);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace talvoran
