// SPDX-License-Identifier: MIT
// The quick reading of numbers against the general one: the same single, the
// same end and the same error for every text, above all for values next to
// a half-way point between two singles, where the extended steps can round
// away from the nearest single and the quick way must step aside.
#include "arithmetic/decimal_fast_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.h"
#include "console/run_error.h"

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

struct Outcome {
  std::uint32_t bits = 0;
  std::size_t end = 0;
  int error = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Parse>
Outcome outcome(Parse parse, const std::string& text) {
  try {
    ParsedNumber got = parse(text, 0);
    return {std::bit_cast<std::uint32_t>(got.value), got.end, 0};
  } catch (const RunError& e) {
    return {0, 0, e.number};
  }
}

// Counts and shows the texts on which the two readings differ.
int disagreements(const std::vector<std::string>& texts) {
  int count = 0;
  for (const std::string& text : texts) {
    Outcome quick = outcome(parse_number, text);
    Outcome steps = outcome(parse_number_by_steps, text);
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

}  // namespace
}  // namespace talvoran
