// SPDX-License-Identifier: MIT
#include "arithmetic/number_reading.h"

#include <cmath>
#include <optional>

#include "arithmetic/decimal_fast_path.h"
#include "arithmetic/extended.h"
#include "arithmetic/powers_of_ten.h"

namespace talvoran {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr std::uint64_t kPowersOfTenInteger[19] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000};

constexpr int kSignificantDigits = 18;
constexpr int kExponentClamp = 32767;
constexpr int kLeastScale = -346;
constexpr int kGreatestScale = 314;
// 2^1024 - 2^970, the least magnitude that rounds to infinity in double.
constexpr Extended kDoubleOverflow = extended_from(0xFFFFFFFFFFFFFC00, 960);

NumberReading failed(ReadingError error) {
  return {0.0f, error, 0};
}

// The single of a double and the end, or Overflow when it rounds beyond the
// largest.
NumberReading single_of(double value, std::size_t end) {
  float single = static_cast<float>(value);
  if (std::isinf(single)) return failed(ReadingError::overflow);
  return {single, ReadingError::none, end};
}

bool in_range(std::int64_t value, std::int64_t least, std::int64_t greatest) {
  return value >= least && value <= greatest;
}

// The suffix after a number written as an integer (or not): % and & demand
// an integer of their range, ! and # are taken freely. Returns the end, or
// nothing for a Type mismatch.
template <typename InRange>
std::optional<std::size_t> take_suffix(std::string_view line, std::size_t i, bool integer,
                                       InRange in_range_of) {
  if (i >= line.size()) return i;
  switch (line[i]) {
    case '!':
    case '#':
      return i + 1;
    case '%':
    case '&':
      if (!integer || !in_range_of(line[i])) return std::nullopt;
      return i + 1;
    default:
      return i;
  }
}

// The digit count of a magnitude below 10^18 that is not 0.
int digit_count(std::uint64_t magnitude) {
  int count = 1;
  while (count < kSignificantDigits && magnitude >= kPowersOfTenInteger[count]) ++count;
  return count;
}

int radix_digit(char c, int radix) {
  if (is_digit(c)) return c - '0' < radix ? c - '0' : -1;
  char upper = static_cast<char>(c & ~0x20);
  if (radix == 16 && upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

}  // namespace

NumberReading decimal_value(const DecimalReading& r) {
  if (r.error != ReadingError::none) return failed(r.error);
  if (r.magnitude == 0) return {0.0f, ReadingError::none, r.end};
  int kept = digit_count(r.magnitude);
  std::uint64_t mantissa = r.magnitude * kPowersOfTenInteger[kSignificantDigits - kept];
  // The power is bounded by the line length and the exponent clamp, far
  // inside int.
  int exponent_of_ten = r.power + kept - kSignificantDigits;
  if (exponent_of_ten < kLeastScale) exponent_of_ten = kLeastScale;
  if (exponent_of_ten > kGreatestScale) exponent_of_ten = kGreatestScale;
  // mantissa < 10^18 fits a signed 64-bit integer, which loads directly.
  Extended scaled =
      scale_by_power_of_ten(Extended(static_cast<std::int64_t>(mantissa)), exponent_of_ten);
  if (scaled >= kDoubleOverflow) return failed(ReadingError::overflow);
  double value = scaled.to_double();
  return single_of(r.negative ? -value : value, r.end);
}

DecimalReading read_decimal(std::string_view line, std::size_t i) {
  const std::size_t size = line.size();
  auto skip_blanks = [&] {
    while (i < size && is_blank(line[i])) ++i;
  };
  DecimalReading r;
  skip_blanks();
  if (i < size && (line[i] == '+' || line[i] == '-')) {
    r.negative = line[i] == '-';
    ++i;
    skip_blanks();
  }

  std::uint64_t leading = 0;  // the first 18 significant digits
  int kept = 0;               // how many of them
  int significant = 0;        // all significant digits, for the suffix ranges
  int place = 0;              // the mantissa is 0.d1d2... * 10^place
  bool any_digit = false;
  bool point = false;
  bool exponent_letter = false;
  int exponent = 0;
  // The digits on one side of the point, blanks skipped among them.
  auto read_digits = [&](bool after_point) {
    for (; i < size; ++i) {
      char c = line[i];
      unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
      if (digit > 9) {
        if (is_blank(c)) continue;
        return;
      }
      any_digit = true;
      if (significant == 0 && digit == 0) {
        place -= after_point;
        continue;
      }
      ++significant;
      place += !after_point;
      if (kept < kSignificantDigits) {
        leading = leading * 10 + digit;
        ++kept;
      }
    }
  };
  bool ended = false;
  read_digits(false);
  if (i < size && line[i] == '.') {
    point = true;
    ++i;
    skip_blanks();
    if (!any_digit && i < size && line[i] == '.') {
      // A second point with no digit before it is taken and ends the number.
      ++i;
      skip_blanks();
      ended = true;
    } else {
      read_digits(true);
    }
  }
  ended = ended || (i < size && line[i] == '.');

  if (!ended && i < size && ((line[i] | 0x20) == 'e' || (line[i] | 0x20) == 'd')) {
    exponent_letter = true;
    ++i;
    skip_blanks();
    bool exponent_negative = false;
    if (i < size && (line[i] == '+' || line[i] == '-')) {
      exponent_negative = line[i] == '-';
      ++i;
      skip_blanks();
    }
    while (i < size && is_digit(line[i])) {
      exponent = exponent * 10 + (line[i] - '0');
      if (exponent > kExponentClamp) exponent = kExponentClamp;
      ++i;
      skip_blanks();
    }
    if (exponent_negative) exponent = -exponent;
  }

  r.magnitude = leading;
  r.power = place + exponent - kept;

  // The suffix: an integer of at most ten significant digits may be in the
  // ranges of % and &.
  const bool few_digits = significant <= 10;
  std::int64_t integer_value =
      few_digits ? static_cast<std::int64_t>(leading) * (r.negative ? -1 : 1) : 0;
  std::optional<std::size_t> end =
      take_suffix(line, i, any_digit && !point && !exponent_letter, [&](char suffix) {
        if (!few_digits) return false;
        return suffix == '%' ? in_range(integer_value, -32768, 32767)
                             : in_range(integer_value, -2147483648LL, 2147483647LL);
      });
  if (!end) {
    r.error = ReadingError::type_mismatch;
    return r;
  }
  r.end = *end;
  return r;
}

NumberReading read_radix_number(std::string_view line, std::size_t i) {
  const std::size_t size = line.size();
  int radix = 8;
  if (i < size && (line[i] == 'H' || line[i] == 'h')) {
    radix = 16;
    ++i;
  } else if (i < size && (line[i] == 'O' || line[i] == 'o')) {
    ++i;
  }
  bool negative = false;
  if (i < size && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  bool any_digit = false;
  bool fits = true;
  while (i < size) {
    int digit = radix_digit(line[i], radix);
    if (digit < 0) break;
    any_digit = true;
    ++i;
    digits = digits * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (digits > 0xFFFFFFFF) {
      // The digit that does not fit is taken and ends the number; the value
      // keeps the low 32 bits.
      fits = false;
      digits &= 0xFFFFFFFF;
      break;
    }
  }

  std::uint32_t pattern = static_cast<std::uint32_t>(negative ? 0 - digits : digits);
  bool long_suffix = i < size && line[i] == '&';
  std::int64_t value = (pattern >> 16) == 0 && !long_suffix ? static_cast<std::int16_t>(pattern)
                                                            : static_cast<std::int32_t>(pattern);
  std::int64_t signed_digits = negative ? -static_cast<std::int64_t>(digits) : digits;
  std::optional<std::size_t> end = take_suffix(line, i, any_digit && fits, [&](char suffix) {
    return suffix == '%' ? in_range(value, -32768, 32767)
                         : in_range(signed_digits, -2147483648LL, 2147483647LL);
  });
  if (!end) return failed(ReadingError::type_mismatch);
  return single_of(static_cast<double>(value), *end);
}

NumberReading read_number_generally(std::string_view line, std::size_t start) {
  // An ampersand has no digit for the quick reading, which leaves it alone.
  if (start < line.size() && line[start] == '&') return read_radix_number(line, start + 1);
  DecimalReading decimal = read_decimal(line, start);
  // The quick way for any 18 digits, when it decides; else the steps.
  if (decimal.error == ReadingError::none) {
    if (auto single = decimal_to_single_fast(decimal.magnitude, decimal.power))
      return {decimal.negative ? -*single : *single, ReadingError::none, decimal.end};
  }
  return decimal_value(decimal);
}

}  // namespace talvoran
