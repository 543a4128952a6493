// SPDX-License-Identifier: MIT
// The quick reading of numbers against the general one: the same single, the
// same end and the same error for every text, above all for values next to
// a half-way point between two singles, where the extended steps can round
// away from the nearest single and the quick way must step aside.
#include "arithmetic/decimal_fast_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/number_format.h"
#include "arithmetic/number_reading.h"
#include "arithmetic/powers_of_ten.h"
#include "tests/support/number_text_steps.h"
#include "tests/support/parse_outcome.h"

namespace talvoran {
namespace {

// An unsigned big integer with only what the bracket test needs.
struct Big {
  std::vector<std::uint32_t> limbs;  // least significant first

  explicit Big(std::uint64_t n)
      : limbs{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n >> 32)} {}
  Big& times(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    return *this;
  }
  Big& plus_one() {
    limbs.push_back(0);
    for (std::size_t i = 0; i < limbs.size() && ++limbs[i] == 0; ++i) {
    }
    return *this;
  }
  Big& shifted(int bits) {
    for (; bits > 0; --bits) times(2);
    return *this;
  }
  Big& times(const Big& other) {
    std::vector<std::uint32_t> product(limbs.size() + other.limbs.size(), 0);
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.limbs.size(); ++j) {
        std::uint64_t t = std::uint64_t{limbs[i]} * other.limbs[j] + product[i + j] + carry;
        product[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product[i + other.limbs.size()] += static_cast<std::uint32_t>(carry);
    }
    limbs = product;
    return *this;
  }
  // this - other, other being no greater.
  Big& minus(const Big& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t d =
          std::int64_t{limbs[i]} - borrow - (i < other.limbs.size() ? other.limbs[i] : 0);
      borrow = d < 0 ? 1 : 0;
      limbs[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    return *this;
  }
  double to_double() const {
    double value = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) value = value * 0x1p32 + limbs[i];
    return value;
  }
  friend int compare(const Big& a, const Big& b) {
    std::size_t n = std::max(a.limbs.size(), b.limbs.size());
    for (std::size_t i = n; i-- > 0;) {
      std::uint32_t x = i < a.limbs.size() ? a.limbs[i] : 0;
      std::uint32_t y = i < b.limbs.size() ? b.limbs[i] : 0;
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
};

Big power_of_ten(int n) {
  Big p(1);
  for (int i = 0; i < n; ++i) p.times(10);
  return p;
}

// Each entry: significand * 2^e <= 10^n < (significand + 1) * 2^e.
TEST(QuickDecimal, TruncatedPowersBracketTheExactPowers) {
  for (int n = kFastPathLeastPower; n <= kFastPathGreatestPower; ++n) {
    SCOPED_TRACE(n);
    const TruncatedPower& entry =
        kTruncatedPowersOfTen[static_cast<std::size_t>(n - kFastPathLeastPower)];
    ASSERT_NE(entry.significand >> 63, 0u);
    int e = entry.exponent;
    Big low(entry.significand);
    Big high(entry.significand);
    high.plus_one();
    if (n >= 0) {
      Big value = power_of_ten(n);
      if (e >= 0) {
        low.shifted(e);
        high.shifted(e);
      } else {
        value.shifted(-e);
      }
      EXPECT_LE(compare(low, value), 0);
      EXPECT_LT(compare(value, high), 0);
    } else {
      // 10^n = 1 / 10^-n: significand * 10^-n <= 2^-e < (significand + 1) * 10^-n.
      ASSERT_LT(e, 0);
      Big one(1);
      one.shifted(-e);
      EXPECT_LE(compare(low.times(power_of_ten(-n)), one), 0);
      EXPECT_LT(compare(one, high.times(power_of_ten(-n))), 0);
    }
  }
}

// significand * 2^exponent of a power of either table.
struct Power {
  std::uint64_t significand;
  int exponent;
};

// (significand * 2^exponent) / 10^n as the ratio num / den of integers.
void ratio_to_power_of_ten(const Big& significand, int exponent, int n, Big& num, Big& den) {
  num = significand;
  den = Big(1);
  if (n < 0) num.times(power_of_ten(-n));
  if (n > 0) den = power_of_ten(n);
  if (exponent > 0) num.shifted(exponent);
  if (exponent < 0) den.shifted(-exponent);
}

// num / den - 1 in units of 2^-64.
double excess(Big num, const Big& den) {
  bool short_of = compare(num, den) < 0;
  Big difference = short_of ? Big(den).minus(num) : num.minus(den);
  double units = std::ldexp(difference.to_double() / den.to_double(), 64);
  return short_of ? -units : units;
}

// Whether N * 10^n can be a normal single below the top binade, the quick
// reading's only results, for some N from `least` to `greatest`.
bool gives_a_quick_single(int n, double least, double greatest) {
  double power = std::pow(10.0, n);
  return greatest * power >= 0x1p-126 && least * power < 0x1p127;
}

Power stored_power(int exponent) {
  for (const PowerOfTen& p : kPowerOfTenTable) {
    if (p.exponent == exponent) {
      ExtendedParts parts = p.value.parts();
      return {parts.significand, parts.exponent - kExtendedBias - 63};
    }
  }
  ADD_FAILURE() << "no stored power 10^" << exponent;
  return {std::uint64_t{1} << 63, -63};
}

// The least margin that is exact, from the error of the two tables at every
// power that can give a quick single, in units u of the last of the 64 bits
// of the value V = N * 10^n, which lies in [2^63, 2^64) u.
//  - The value here, h, is short of V: truncating the 128-bit product loses
//    less than a unit, and the truncated power P + f (f the fraction cut
//    off) up to f * 2^64 / P units more, the most when the product takes its
//    step left.
//  - The steps' product X multiplies the 18 digits by the stored powers of
//    n's two octal digits, rounding each product: X - V = V * d + r1 * B + r2,
//    d the relative error of the stored powers' product, |r2| <= 1/2, and
//    |r1 * B| <= b / 2^64 units, b the significand of the second power B.
//  - The steps round X to double, to a multiple of 2^11 units, so an X within
//    2^10 units of a half-way point lands on it, a tie.
// With X at most `above` units over h and `below` under it, a value here
// farther than 2^10 + max(above, below) units from every half-way point is
// read as the steps read it.
TEST(QuickDecimal, TheMarginCoversTheErrorOfEveryPower) {
  double over = 0, under = 0;  // how far X may lie over and under V
  for (int n = kFastPathLeastPower; n <= kFastPathGreatestPower; ++n) {
    // The steps scale 18 digits: N from 10^17 to 10^18.
    if (!gives_a_quick_single(n, 1e17, 1e18)) continue;
    SCOPED_TRACE(n);
    int sign = n < 0 ? -1 : 1, octal = n * sign % 8, eights = n * sign - octal;
    Big product(1);
    int exponent = 0;
    double rounding = 0;
    for (int part : {octal, eights}) {
      if (part == 0) continue;
      Power power = stored_power(sign * part);
      product.times(Big(power.significand));
      exponent += power.exponent;
      rounding =
          rounding == 0 ? 0.5 : 0.5 + std::ldexp(static_cast<double>(power.significand), -64);
    }
    Big num(0), den(0);
    ratio_to_power_of_ten(product, exponent, n, num, den);
    double d = excess(num, den);
    over = std::max(over, std::max(d, 0.0) + rounding);
    under = std::max(under, std::max(-d, 0.0) + rounding);
  }
  double short_of = 0;  // how far h may lie under V
  for (int n = kFastPathLeastPower; n <= kFastPathGreatestPower; ++n) {
    if (!gives_a_quick_single(n, 1, 1e18)) continue;
    SCOPED_TRACE(n);
    const TruncatedPower& power =
        kTruncatedPowersOfTen[static_cast<std::size_t>(n - kFastPathLeastPower)];
    Big num(0), den(0);
    ratio_to_power_of_ten(Big(1), power.exponent, n, den, num);  // 10^n / 2^e = num / den
    Big truncated = Big(power.significand).times(den);
    ASSERT_LE(compare(truncated, num), 0);
    double fraction = num.minus(truncated).to_double() / den.to_double();
    short_of = std::max(short_of, 1 + fraction * 0x1p64 / static_cast<double>(power.significand));
  }
  int above = static_cast<int>(std::ceil(over + short_of)) - 1;
  int below = static_cast<int>(std::ceil(under)) - 1;
  std::uint64_t least =
      (std::uint64_t{1} << 10) + static_cast<std::uint64_t>(std::max(above, below));
  EXPECT_EQ(least, 1028u) << "the least exact margin named beside kFastPathMargin";
  EXPECT_GE(kFastPathMargin, least);
}

using Outcome = testing::ParseOutcome;

Outcome outcome(NumberReading (*read)(std::string_view, std::size_t), const std::string& text) {
  return testing::parse_outcome(read(text, 0));
}

using testing::read_number_by_steps;

// Counts and shows the texts on which the two readings differ.
int disagreements(const std::vector<std::string>& texts) {
  int count = 0;
  for (const std::string& text : texts) {
    Outcome quick = outcome(read_number, text);
    Outcome steps = outcome(read_number_by_steps, text);
    if (quick != steps && ++count <= 10) {
      ADD_FAILURE() << "\"" << text << "\": " << std::hex << quick.bits << " end " << quick.end
                    << " error " << std::dec << quick.error << ", by the steps " << std::hex
                    << steps.bits << " end " << steps.end << " error " << std::dec << steps.error;
    }
  }
  return count;
}

// 18 significant digits of a value half-way between two adjacent singles (and
// the next decimals either side): the value read is within 10^-17 of the
// half-way point, well inside the double-rounding zone. Normal singles of
// every binade, the subnormal range and the top binade included.
TEST(QuickDecimal, AgreesWithTheExtendedStepsNextToHalfWayPoints) {
  std::mt19937 random(21);
  std::uniform_int_distribution<std::uint32_t> magnitude(1, 0x7F7FFFFE);
  std::vector<std::string> texts;
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t bits = magnitude(random);
    double low = std::bit_cast<float>(bits), high = std::bit_cast<float>(bits + 1);
    double half = (low + high) / 2;  // exact: two singles' mean is a double
    std::snprintf(text, sizeof text, "%.17e", half);
    texts.push_back(text);
    // The same 18 digits, one unit less and more in the last place.
    std::string digits = text;
    std::size_t e = digits.find('e');
    for (int step : {-1, 1}) {
      std::string shifted = digits;
      int k = static_cast<int>(e) - 1;
      if (step > 0) {
        while (k >= 0 && shifted[k] == '9') shifted[k--] = '0';
        if (k >= 0 && shifted[k] != '.') ++shifted[k];
      } else {
        while (k >= 0 && shifted[k] == '0') shifted[k--] = '9';
        if (k >= 0 && shifted[k] != '.') --shifted[k];
      }
      texts.push_back(i % 2 == 0 ? shifted : "-" + shifted);
    }
  }
  EXPECT_EQ(disagreements(texts), 0);
}

// Values just outside a smaller margin around a half-way point between two
// singles, where the steps' product, rounded to double, lands on the
// half-way point itself and the tie goes to the even neighbour: a margin
// below the one named reads each of them wrong.
TEST(QuickDecimal, AgreesWithTheExtendedStepsJustOutsideTheLeastMargin) {
  struct Case {
    const char* text;
    int margin;  // the least margin that reads it right
  } cases[] = {
      // 1028 units below the half-way point, the steps' product 4 over the
      // value here: the worst there is.
      {"447070752271870572E-30", 1028},
      {"-4.54546705721918495E-13", 1028},
      {"803087712433411765E-30", 1027},
      {"949523400003476408E-49", 1027},
      // A power stored exactly: the steps round once.
      {"784390578004832514E7", 1025},
      // Above the half-way point, the steps' product 1 under the value here.
      {"642818039280295432E-35", 1025},
      {"726228514420545208E-51", 1025},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(read_number, c.text), outcome(read_number_by_steps, c.text))
        << c.text << " (read wrong by a margin below " << c.margin << ")";
  }
}

// Texts made of the characters of numbers, blanks and suffixes, at random:
// the quick reading takes some, leaves the rest, and the results agree.
TEST(QuickDecimal, AgreesWithTheExtendedStepsOnAnyText) {
  static constexpr char kAlphabet[] = "0123456789012345678901234567890123456789..+-eEdD %&!#x\t";
  std::mt19937 random(22);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::uniform_int_distribution<int> length(0, 24);
  std::vector<std::string> texts;
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text.push_back(kAlphabet[pick(random)]);
    texts.push_back(text);
  }
  // DD.MM answers and numbers written by the display, the usual inputs.
  for (int degrees = -180; degrees <= 180; ++degrees) {
    for (int minutes = 0; minutes < 100; ++minutes) {
      texts.push_back(std::to_string(degrees) + "." + (minutes < 10 ? "0" : "") +
                      std::to_string(minutes));
    }
  }
  std::uniform_int_distribution<std::uint32_t> any_bits(0, 0xFFFFFFFF);
  for (int i = 0; i < 100000; ++i) {
    float x = std::bit_cast<float>(any_bits(random) & 0xFF7FFFFF);
    std::string shown = format_number(x);
    texts.push_back(shown.substr(shown[0] == ' ' ? 1 : 0));
  }
  EXPECT_EQ(disagreements(texts), 0);
}

// Each entry of the short reading's table is the double nearest to 10^n:
// |d - 10^n| <= 2^e / 2 for d = s * 2^e, that is |d / 10^n - 1| * 2s <= d / 10^n,
// and the even one of two as near.
TEST(QuickDecimal, DoublePowersAreTheNearestToTheExactPowers) {
  for (int n = kShortLeastPower; n <= kShortGreatestPower; ++n) {
    SCOPED_TRACE(n);
    double d = kDoublePowersOfTen[static_cast<std::size_t>(n - kShortLeastPower)];
    int e = 0;
    auto significand = static_cast<std::uint64_t>(std::ldexp(std::frexp(d, &e), 53));
    Big num(0), den(0);
    ratio_to_power_of_ten(Big(significand), e - 53, n, num, den);
    Big difference = compare(num, den) < 0 ? Big(den).minus(num) : Big(num).minus(den);
    int against_half = compare(difference.times(Big(2 * significand)), num);
    EXPECT_LE(against_half, 0);
    // 10^23 lies half-way between two doubles: the even one.
    if (against_half == 0) {
      EXPECT_EQ(significand % 2, 0u);
    }
  }
}

// The short readings of a mantissa of at most eight characters: every text
// of up to five characters of digits and a point with either sign, values
// around 2^24 where the division gives way to the product, the ends of the
// short table, and eight digits with any exponent.
TEST(QuickDecimal, ShortNumbersAgreeWithTheExtendedSteps) {
  std::vector<std::string> texts;
  for (int length = 1; length <= 5; ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i) count *= 10;
    for (int k = 0; k < count; ++k) {
      std::string digits = std::to_string(k);
      digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
      texts.push_back(digits);
      if (length < 5) {
        for (std::size_t place = 0; place <= digits.size(); ++place)
          texts.push_back(std::string(digits).insert(place, "."));
      }
    }
  }
  for (const char* text :
       {"16777215", "16777216", "16777217", "1677721.5", ".1677721", "99999999", "9999.999",
        ".9999999", ".0000001", "1e-45", "1e-46", "14e-46", "99999999e-53", "1e38", "3.4e38",
        "3.5e38", "1e39", "99999999e31", "12345678e1", "1.2345678", "123.45678e2",
        // Either side of the greatest single and of where rounding overflows,
        // and of the least normal single.
        "34028234e31", "34028235e31", "34028236e31", "1.1754942e-38", "11754944e-45",
        "11754945e-45"}) {
    texts.push_back(text);
  }
  std::mt19937 random(23);
  std::uniform_int_distribution<std::uint32_t> mantissa(1, 99999999);
  std::uniform_int_distribution<int> exponent(kShortLeastPower - 1, kShortGreatestPower + 1);
  for (int i = 0; i < 300000; ++i)
    texts.push_back(std::to_string(mantissa(random)) + "e" + std::to_string(exponent(random)));
  std::size_t unsigned_texts = texts.size();
  for (std::size_t i = 0; i < unsigned_texts; ++i) texts.push_back("-" + texts[i]);
  EXPECT_EQ(disagreements(texts), 0);
}

// Every byte in every place where the quick reading tells one class of
// byte from another by a range (a digit, the point, a sign, an exponent
// letter, a blank, a suffix, the end): the neighbours of each range, ':' and
// '/' beside the digits, 'C' and 'F' beside the exponent's letters, the
// digits with their top bit, are read as the steps read them.
TEST(QuickDecimal, AgreesWithTheExtendedStepsOnEveryByteInEveryPlace) {
  std::vector<std::string> texts;
  for (int b = 0; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    for (const std::string& text :
         {c, c + "1", "1" + c, "12" + c + "3", "1." + c, "." + c + "5", "1" + c + ".5",
          "-" + c + "1", "1e" + c + "2", "1e-" + c, "1" + c + "e2", "12345678" + c,
          "1234567" + c + "8", "123.4567" + c, "1e2" + c, "+" + c})
      texts.push_back(text);
  }
  EXPECT_EQ(disagreements(texts), 0);
}

// The product of the short reading one unit of its last bit from a
// half-way point between two singles, where the steps round the other way:
// the margin must leave it to them.
TEST(QuickDecimal, ShortReadingLeavesProductsNextToHalfWayPoints) {
  double product =
      93137999.0 * kDoublePowersOfTen[static_cast<std::size_t>(-40 - kShortLeastPower)];
  std::uint64_t below = std::bit_cast<std::uint64_t>(product) & ((std::uint64_t{1} << 29) - 1);
  ASSERT_EQ(below, (std::uint64_t{1} << 28) - 1)
      << "the product lies one unit below a half-way point";
  for (const char* text : {"93137999e-40", "-93137999e-40", "93137999D-40"})
    EXPECT_EQ(outcome(read_number, text), outcome(read_number_by_steps, text)) << text;
}

}  // namespace
}  // namespace talvoran
