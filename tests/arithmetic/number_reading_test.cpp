// SPDX-License-Identifier: MIT
#include "arithmetic/number_reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "arithmetic/number_format.h"
#include "tests/support/exact_decimal.h"

namespace talvoran {
namespace {

using testing::kExactHighBits;
using testing::kExactLowBits;

std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}
float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

struct ReadCase {
  const char* text;
  std::optional<float> value;  // nothing: the error below
  std::size_t end;
  ReadingError error = ReadingError::none;
};

ReadCase taken(const char* text, float value, std::size_t end) {
  return {text, value, end};
}
ReadCase failed(const char* text, ReadingError error) {
  return {text, std::nullopt, 0, error};
}

// Besides the worked cases: two 20-digit texts at which the 18th digit
// counts and the digits after it are not rounded in (the steps' double lands
// on the half-way point between two singles, a tie that goes to the even
// one); an exponent of 2^32 + 1, beyond any int; and radix digits that do
// not fit 32 bits.
TEST(ReadNumber, WorkedExamples) {
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const ReadCase cases[] = {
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
      failed("12.5%", ReadingError::type_mismatch),
      failed("1E2%", ReadingError::type_mismatch),
      failed("40000%", ReadingError::type_mismatch),
      failed("2147483648&", ReadingError::type_mismatch),
      failed("1E400%", ReadingError::type_mismatch),
      failed("%", ReadingError::type_mismatch),
      failed("-&", ReadingError::type_mismatch),
      failed("&H%", ReadingError::type_mismatch),
      failed("&H10000%", ReadingError::type_mismatch),
      failed("&H100000000%", ReadingError::type_mismatch),
      failed("&HFFFFFFFF&", ReadingError::type_mismatch),
      failed("&H-80000001&", ReadingError::type_mismatch),
      failed("1E39", ReadingError::overflow),
      failed("1E309", ReadingError::overflow),
      failed("3.4028236E38", ReadingError::overflow),
      failed("-3.4028236E38", ReadingError::overflow),
      failed("1E99999", ReadingError::overflow),
      failed("1E4294967297", ReadingError::overflow),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NumberReading got = read_number(c.text, 0);
    EXPECT_EQ(got.error, c.error);
    if (c.value) {
      EXPECT_EQ(bits_of(got.value), bits_of(*c.value));
      EXPECT_EQ(got.end, c.end);
    }
  }
}

// The text of every Number reads back as the single nearest to its decimal
// value.
TEST(ReadNumber, ReadsFormatTextsAsTheNearestSingle) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> magnitude(kExactLowBits, kExactHighBits - 1);
  int mismatches = 0;
  for (int i = 0; i < 300000; ++i) {
    float x = from_bits(magnitude(random) | (i % 2 == 0 ? 0 : 0x80000000));
    std::string text = format_number(x);
    NumberReading got = read_number(text, text[0] == ' ' ? 1 : 0);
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
TEST(ReadNumber, ReadsTypedValuesOfNineDigitsAsTheNearestSingle) {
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
      NumberReading got = read_number(text, 0);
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
