// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "arithmetic/decimal_fast_path.h"
#include "arithmetic/normal_product.h"
#include "arithmetic/wide_integer.h"
#include "console/run_error.h"

namespace talvoran {

namespace {

// The stored powers of ten: kPowerBits[half][group][digit] is
// 10^(±digit * 8^group), digit 0 being 1 so that a zero digit multiplies
// exactly and needs no branch. Each is written as a 64-bit significand (its
// top bit set) and a power of two, so it is the exact nearest value.
struct PowerBits {
  std::uint64_t significand;
  int exponent;  // the value is significand * 2^exponent
};
constexpr PowerBits kOneBits{0x8000000000000000, -63};
constexpr PowerBits kPowerBits[2][3][8] = {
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
constexpr PowerTable kPowers = [] {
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

// Group 2 is reached only by exponents of 64 and more, which no Number shown
// needs and only a typed value far outside the single range does; its factor
// is skipped when its digit is zero.
inline Extended scale(Extended y, int n) {
  const auto& half = kPowers.at[n < 0 ? 1 : 0];
  unsigned magnitude = static_cast<unsigned>(n < 0 ? -n : n);
  y *= half[0][magnitude & 7];
  y *= half[1][(magnitude >> 3) & 7];
  if (magnitude >= 64) y *= half[2][magnitude >> 6];
  return y;
}

constexpr std::array<PowerOfTen, 38> table_entries() {
  std::array<PowerOfTen, 38> entries{};
  constexpr int kDigits[3] = {7, 7, 5};
  constexpr int kWeights[3] = {1, 8, 64};
  std::size_t next = 0;
  for (int half = 0; half < 2; ++half) {
    for (int group = 0; group < 3; ++group) {
      for (int digit = 1; digit <= kDigits[group]; ++digit) {
        int exponent = digit * kWeights[group] * (half == 0 ? 1 : -1);
        entries[next++] = {exponent, kPowers.at[half][group][digit]};
      }
    }
  }
  return entries;
}

// ---- format_number --------------------------------------------------------

// "00" to "99": the digits are taken two at a time, and no digit is found by
// dividing.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// z as a base-2 fraction with 67 bits after the point: the bits above 2^64
// in high, the rest in low.
constexpr int kFractionBits = 67;
constexpr std::uint64_t kFractionHighMask = (std::uint64_t{1} << (kFractionBits - 64)) - 1;
// 922 * 2^-64 in units of 2^-67.
constexpr std::uint64_t kDigitMargin = 922 << (kFractionBits - 64);

}  // namespace

namespace {

// The steps of the display text up to its digits, for a magnitude (the bits
// of |x|) that is neither zero nor an infinity or NaN: the decimal exponent
// k, and z * 10^-k + the digit margin as an exact fraction of 2^67, the bits
// above 2^64 in high and the rest in low.
struct ScaledFraction {
  std::uint64_t high;
  std::uint64_t low;
  int k;
};

// Step 3's first guess of the decimal exponent.
[[gnu::always_inline]] inline int first_guess(std::uint32_t magnitude) {
  std::uint32_t field = magnitude >> 23;
  std::uint32_t mantissa = magnitude & 0x7FFFFF;
  // The biased extended exponent and the top 8 significand bits of |x|.
  int biased;
  int top;
  if (field != 0) {
    biased = static_cast<int>(field) + (16383 - 127);
    top = static_cast<int>(0x80 | (mantissa >> 16));
  } else {
    int high_bit = std::bit_width(mantissa) - 1;
    biased = high_bit + (16383 - 149);
    top = static_cast<int>((mantissa << (31 - high_bit)) >> 24);
  }
  return ((19728 * biased + 77 * (biased >> 8) + 154 * top - 4852) >> 16) - 4931;
}

// z, 0.1 <= z < L, as its significand and the exponent of its integer bit
// (-4 to -1): an exact fraction of 2^67 with the digit margin added.
ScaledFraction fraction_of(std::uint64_t significand, int exponent, int k) {
  int shift = exponent + (kFractionBits - 63);  // 0 to 3
  // The bits above 2^64, in two steps so that a shift of 0 takes none.
  std::uint64_t high = (significand >> 1) >> (63 - shift);
  std::uint64_t low = significand << shift;
  low += kDigitMargin;
  high += low < kDigitMargin ? 1 : 0;
  return {high, low, k};
}

// Steps 3 to 5 in the extended type.
ScaledFraction scaled_fraction_by_steps(std::uint32_t magnitude) {
  int k = first_guess(magnitude);
  Extended z = scale(Extended(std::bit_cast<float>(magnitude)), -k);
  if (z >= kScalingLimit) {
    z *= kOneTenth;
    ++k;
  }
  ExtendedParts parts = z.parts();
  return fraction_of(parts.significand, parts.exponent - kExtendedBias, k);
}

constexpr NormalExtended binary(const PowerBits& bits) {
  return {bits.significand, bits.exponent + 63};
}

// Steps 3 to 5 with the extended products worked out in integers, bit for
// bit those of the extended type (scaled_fraction_by_steps), without moving
// the value into the unit and back.
ScaledFraction scaled_fraction(std::uint32_t magnitude) {
  int k = first_guess(magnitude);
  std::uint32_t field = magnitude >> 23;
  std::uint32_t mantissa = magnitude & 0x7FFFFF;
  NormalExtended z;
  if (field != 0) {
    z = {std::uint64_t{0x800000 | mantissa} << 40, static_cast<int>(field) - 127};
  } else {
    int shift = std::countl_zero(std::uint64_t{mantissa});
    z = {std::uint64_t{mantissa} << shift, -86 - shift};
  }
  const auto& half = kPowerBits[k > 0 ? 1 : 0];
  unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
  z = normal_product(z, binary(half[0][n & 7]));
  z = normal_product(z, binary(half[1][(n >> 3) & 7]));
  if (n >= 64) z = normal_product(z, binary(half[2][n >> 6]));
  // z >= L, 1 - 922 * 2^-64: one digit too many.
  if (z.exponent > -1 || (z.exponent == -1 && z.significand >= 0xFFFFFFFFFFFFFC66)) {
    z = normal_product(z, binary(kPowerBits[1][0][1]));
    ++k;
  }
  return fraction_of(z.significand, z.exponent, k);
}

// Eight digit characters held in a word, the first in its lowest byte, as
// they are stored; they stay in a register until they are written out, so
// that no digit is read back from memory.
constexpr std::uint64_t kEightZeros = 0x3030303030303030;

void store_digits(char* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &word, 8);
  } else {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(word >> (8 * i));
  }
}

// The text after the sign from the digits d1...dn (count of them, in
// `digits` with zeros after them) and the point position P. Writes at most
// kNumberTextRoom - 1 bytes from p, the text's own and scratch after it;
// returns the end of the text.
[[gnu::always_inline]] inline char* write_notation(char* p, std::uint64_t digits, int count,
                                                   int point) {
  // Fixed notation for count - 7 <= point <= 7, tested as one range.
  if (static_cast<unsigned>(point - (count - 7)) > static_cast<unsigned>(14 - count)) {
    // d1, a point and d2...dn when n > 1, then E, the sign and two digits.
    p[0] = static_cast<char>(digits);
    p[1] = '.';
    store_digits(p + 2, digits >> 8 | kEightZeros << 56);
    p += count > 1 ? count + 1 : 1;
    int exponent = point - 1;
    int sign = exponent >> 31;  // -1 below zero, else 0
    p[0] = 'E';
    p[1] = static_cast<char>('+' - 2 * sign);  // '-' is two after '+'
    std::memcpy(p + 2, &kTwoDigits[2 * ((exponent ^ sign) - sign)], 2);
    return p + 4;
  }
  if (point >= count) {
    // The digits and then zeros: the word already holds them.
    store_digits(p, digits);
    return p + point;
  }
  if (point > 0) {
    store_digits(p, digits);
    p[point] = '.';
    store_digits(p + point + 1, digits >> (8 * point) | kEightZeros << (64 - 8 * point));
    return p + count + 1;
  }
  p[0] = '.';
  store_digits(p + 1, kEightZeros);
  store_digits(p + 1 - point, digits);
  return p + 1 - point + count;
}

// Step 6 as it reads: the leading eight digits of D by multiplying the
// fraction by ten (here a hundred, which is the same as by ten twice) and
// taking the integer part; then step 7's rounding by the eighth digit.
std::size_t write_number_by_steps(float x, char* out) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  std::uint32_t magnitude = bits & 0x7FFFFFFF;
  char* p = out;
  *p++ = (bits >> 31) != 0 && magnitude != 0 ? '-' : ' ';
  if (magnitude == 0) {
    *p++ = '0';
    return 2;
  }
  if ((magnitude >> 23) == 0xFF) {
    std::memcpy(p, (magnitude & 0x7FFFFF) == 0 ? "INF" : "NAN", 3);
    return 4;
  }
  ScaledFraction f = scaled_fraction_by_steps(magnitude);
  std::uint64_t high = f.high, low = f.low;
  char digits[8];
  for (int pair = 0; pair < 8; pair += 2) {
    UInt128 product = Wide::multiply(low, 100);
    high = high * 100 + product.high;
    low = product.low;
    std::memcpy(digits + pair, &kTwoDigits[2 * static_cast<int>(high >> (kFractionBits - 64))], 2);
    high &= kFractionHighMask;
  }
  int point = f.k;
  int count = 7;
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++point;
    }
  }
  digits[7] = '0';
  while (digits[count - 1] == '0') --count;
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(digits[i]);
  return static_cast<std::size_t>(write_notation(p, word, count, point) - out);
}

}  // namespace

// The same text as write_number_by_steps, with fewer steps taken one after
// the other: the seven digits rounded at once, as an integer, and no branch
// on the sign or on a digit.
std::size_t write_number_text(float x, char* out) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  std::uint32_t magnitude = bits & 0x7FFFFFFF;
  if (magnitude == 0) {
    std::memcpy(out, " 0", 2);
    return 2;
  }
  out[0] = static_cast<char>(' ' + ('-' - ' ') * (bits >> 31));
  if ((magnitude >> 23) == 0xFF) {
    // No Number holds these; they are shown by name rather than by digits.
    std::memcpy(out + 1, (magnitude & 0x7FFFFF) == 0 ? "INF" : "NAN", 3);
    return 4;
  }
  ScaledFraction f = scaled_fraction(magnitude);

  // Step 7's number: the leading eight digits of D are floor(F * 10^8) for
  // the fraction F, and rounding by the eighth, halves up, gives
  // floor(F * 10^7 + 1/2). With F * 10^7 = t / 8 + (below 1/8), that is
  // (t + 4) / 8.
  UInt128 product = Wide::multiply(f.low, 10'000'000);
  std::uint64_t t = f.high * 10'000'000 + product.high;
  auto number = static_cast<std::uint32_t>((t + 4) >> 3);
  int point = f.k;
  if (number == 10'000'000) {
    // 9999999 rounded up: the single digit 1, one place further on.
    number = 1'000'000;
    ++point;
  }

  // Its seven digits, with no division: the number as a fraction of 10^6 in
  // 57 bits, then the integer part of that fraction times 10 and times 100.
  // The multiplier is rounded up, and its excess stays far below one unit
  // of the last digit.
  constexpr int kBits = 57;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kBits) - 1;
  constexpr std::uint64_t kPerMillion = (std::uint64_t{1} << kBits) / 1'000'000 + 1;
  std::uint64_t fraction = number * kPerMillion;
  std::uint64_t digits = kEightZeros << 56 | ('0' + (fraction >> kBits));
  for (int pair = 1; pair < 7; pair += 2) {
    fraction = (fraction & kMask) * 100;
    std::uint16_t two;
    std::memcpy(&two, &kTwoDigits[2 * (fraction >> kBits)], 2);
    if constexpr (std::endian::native == std::endian::big)
      two = static_cast<std::uint16_t>(two << 8 | two >> 8);
    digits |= std::uint64_t{two} << (8 * pair);
  }
  // The count without the trailing zeros: the last of the eight bytes that
  // is not '0' (the first never is).
  int count = (63 - std::countl_zero(digits ^ kEightZeros)) / 8 + 1;
  return static_cast<std::size_t>(write_notation(out + 1, digits, count, point) - out);
}

namespace {

// ---- parse_number ---------------------------------------------------------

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

// The single of a double, or Overflow when it rounds beyond the largest.
float to_single(double value) {
  float single = static_cast<float>(value);
  if (std::isinf(single)) raise_error(error::kOverflow);
  return single;
}

bool in_range(std::int64_t value, std::int64_t least, std::int64_t greatest) {
  return value >= least && value <= greatest;
}

// The suffix after a number written as an integer (or not): % and & demand
// an integer of their range, ! and # are taken freely. Returns the end.
template <typename InRange>
std::size_t take_suffix(std::string_view line, std::size_t i, bool integer, InRange in_range_of) {
  if (i >= line.size()) return i;
  switch (line[i]) {
    case '!':
    case '#':
      return i + 1;
    case '%':
    case '&':
      if (!integer || !in_range_of(line[i])) raise_error(error::kTypeMismatch);
      return i + 1;
    default:
      return i;
  }
}

// A decimal number as read: its value is magnitude * 10^power, with the
// sign apart; the magnitude holds the first 18 significant digits at most.
struct DecimalReading {
  bool negative = false;
  std::uint64_t magnitude = 0;
  int power = 0;
  bool integer = false;     // at least one digit, no point, no exponent letter
  bool few_digits = false;  // at most ten significant digits
  std::size_t end = 0;      // where the number ended
};

// The digit count of a magnitude below 10^18 that is not 0.
int digit_count(std::uint64_t magnitude) {
  int count = 1;
  while (count < kSignificantDigits && magnitude >= kPowersOfTenInteger[count]) ++count;
  return count;
}

// The suffix, then the value: through the quick way when it decides, else
// by the extended steps on the first 18 digits.
ParsedNumber decimal_value(std::string_view line, const DecimalReading& r, bool quick) {
  std::int64_t integer_value =
      r.few_digits ? static_cast<std::int64_t>(r.magnitude) * (r.negative ? -1 : 1) : 0;
  std::size_t i = take_suffix(line, r.end, r.integer, [&](char suffix) {
    if (!r.few_digits) return false;
    return suffix == '%' ? in_range(integer_value, -32768, 32767)
                         : in_range(integer_value, -2147483648LL, 2147483647LL);
  });

  if (r.magnitude == 0) return {0.0f, i};
  if (quick) {
    if (auto single = decimal_to_single_fast(r.magnitude, r.power))
      return {r.negative ? -*single : *single, i};
  }
  int kept = digit_count(r.magnitude);
  std::uint64_t mantissa = r.magnitude * kPowersOfTenInteger[kSignificantDigits - kept];
  // The power is bounded by the line length and the exponent clamp, far
  // inside int.
  int exponent_of_ten = r.power + kept - kSignificantDigits;
  if (exponent_of_ten < kLeastScale) exponent_of_ten = kLeastScale;
  if (exponent_of_ten > kGreatestScale) exponent_of_ten = kGreatestScale;
  // mantissa < 10^18 fits a signed 64-bit integer, which loads directly.
  Extended scaled = scale(Extended(static_cast<std::int64_t>(mantissa)), exponent_of_ten);
  if (scaled >= kDoubleOverflow) raise_error(error::kOverflow);
  double value = scaled.to_double();
  return {to_single(r.negative ? -value : value), i};
}

// Every decimal number: blanks skipped anywhere inside, any number of digits.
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
  r.integer = any_digit && !point && !exponent_letter;
  r.few_digits = significant <= 10;
  r.end = i;
  return r;
}

// Text bytes as a word, the first in its lowest byte, whatever the
// processor's byte order.
template <typename Word>
Word load_bytes(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    Word swapped = 0;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      swapped = static_cast<Word>(swapped << 8 | (word & 0xFF));
      word = static_cast<Word>(word >> 8);
    }
    word = swapped;
  }
  return word;
}

// The first min(size, 8) bytes of the text at p, size being at least 1, and
// zero bytes after them; nothing is read beyond p + size. Four to seven
// bytes come from two four-byte reads that overlap (a byte read twice is
// the same byte), one to three from three single bytes that may be the same.
inline std::uint64_t first_eight(const char* p, std::size_t size) {
  if (size >= 8) return load_bytes<std::uint64_t>(p);
  if (size >= 4) {
    return load_bytes<std::uint32_t>(p) | std::uint64_t{load_bytes<std::uint32_t>(p + size - 4)}
                                              << (8 * size - 32);
  }
  std::size_t middle = size / 2;
  return std::uint64_t{static_cast<unsigned char>(p[0])} |
         std::uint64_t{static_cast<unsigned char>(p[middle])} << (8 * middle) |
         std::uint64_t{static_cast<unsigned char>(p[size - 1])} << (8 * (size - 1));
}

// One byte of value b in every byte of a word.
constexpr std::uint64_t every_byte(std::uint8_t b) {
  return 0x0101010101010101 * b;
}

// The value of eight decimal digits, the first (the most significant) in
// the lowest byte: pairs, then fours by two products whose upper halves
// add up to the whole.
inline std::uint32_t eight_digits_value(std::uint64_t digits) {
  // Each byte i becomes 10 * d_i + d_(i+1); the even bytes hold the pairs.
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;  // pairs 0 and 2
  // Bits 32 and up: pair0 * 10^6 + pair2 * 10^2, and pair1 * 10^4 + pair3.
  constexpr std::uint64_t kTimesFirst = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kTimesSecond = 1 + (std::uint64_t{10000} << 32);
  return static_cast<std::uint32_t>(
      ((digits & kPairs) * kTimesFirst + (digits >> 16 & kPairs) * kTimesSecond) >> 32);
}

// The usual typed number in one pass: a sign, at most eight characters of
// digits and a point, a short exponent, then the end of the line or a
// character that neither continues the number nor is a suffix, and a value
// that the quick way decides. Anything else (a blank, more digits, no digit,
// a suffix) is left to read_decimal and decimal_value, which take every
// form. The eight characters are looked at together, with no branch on any
// of them: which are digits, where the point stands and what the digits are
// worth.
[[gnu::always_inline]] inline bool parse_decimal_quickly(std::string_view line, std::size_t start,
                                                         ParsedNumber& out) {
  const char* p = line.data() + start;
  const char* const end = line.data() + line.size();
  auto digit_at = [](const char* q) { return unsigned{static_cast<unsigned char>(*q)} - 48u; };
  if (p == end) return false;
  const bool negative = *p == '-';
  p += negative | (*p == '+');
  if (p == end) return false;
  const std::uint64_t word = first_eight(p, static_cast<std::size_t>(end - p));
  // Digits become 0 to 9 and every other byte 10 or more; the bytes that are
  // not digits get their top bit, the stops. A carry out of a byte of 0x8A
  // or more (neither a digit nor the point) reaches only the bytes after it.
  const std::uint64_t values = word ^ every_byte('0');
  const std::uint64_t stops = (((values + every_byte(0x76)) | values) >> 7) & every_byte(1);
  // The first stop's place times 8, or 64 when all eight are digits (and
  // then byte 0, a digit, stands in for it).
  const int first_stop = std::countr_zero(stops);
  const bool point = static_cast<unsigned char>(word >> (first_stop & 56)) == '.';
  // The stops that end the mantissa: all of them, or those after the point.
  const std::uint64_t ends = stops & (stops - point);
  const int taken = std::countr_zero(ends) >> 3;  // characters of the mantissa
  const int count = taken - point;                // digits
  if (count == 0) return false;
  // The digits, those after the point moved one byte down next to those
  // before it, then up to the top bytes, zeros below, which leaves out the
  // bytes after them: the value of eight digits is theirs. The number is
  // that times 10^-(digits after the point).
  const std::uint64_t before_point = (stops & (0 - stops)) - 1;
  const std::uint32_t digits = eight_digits_value(
      ((values & before_point) | (values >> 8 & ~before_point)) << (64 - 8 * count));
  int power = (first_stop >> 3) - count;
  p += taken;
  // The single and the end, or nothing when the extended steps must decide.
  auto finish = [&]<bool kExponent>() {
    std::size_t end_of_number = static_cast<std::size_t>(p - line.data());
    if (digits == 0) {
      out = {0.0f, end_of_number};
      return true;
    }
    // Without an exponent, either at most seven digits with a point or at
    // most eight without: one division decides.
    if constexpr (!kExponent) {
      out = {small_decimal_to_single(digits, -power, negative), end_of_number};
      return true;
    } else {
      auto single = short_decimal_to_single_fast(digits, power, negative);
      if (!single) return false;
      out = {*single, end_of_number};
      return true;
    }
  };
  // The line ends with the mantissa, as a DD.MM answer does.
  if (p == end) return finish.template operator()<false>();
  // Eight characters and one more of the mantissa: the general reader's.
  if (taken == 8 && (digit_at(p) <= 9 || *p == '.')) return false;
  const bool exponent_given = (*p | 0x20) == 'e' || (*p | 0x20) == 'd';
  if (exponent_given) {
    ++p;
    bool exponent_negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* first_digit = p;
    int exponent = 0;
    while (p < end && digit_at(p) <= 9 && p - first_digit < 4)
      exponent = exponent * 10 + static_cast<int>(digit_at(p++));
    power += exponent_negative ? -exponent : exponent;
  }
  if (p < end) {
    switch (*p) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':  // blanks are taken with the number
      case '!':
      case '#':
      case '%':
      case '&':  // a suffix
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':  // a long exponent
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        return false;
      default:
        break;
    }
  }
  return exponent_given ? finish.template operator()<true>() : finish.template operator()<false>();
}

int radix_digit(char c, int radix) {
  if (is_digit(c)) return c - '0' < radix ? c - '0' : -1;
  char upper = static_cast<char>(c & ~0x20);
  if (radix == 16 && upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

// i is just after the ampersand.
ParsedNumber parse_radix(std::string_view line, std::size_t i) {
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
  i = take_suffix(line, i, any_digit && fits, [&](char suffix) {
    return suffix == '%' ? in_range(value, -32768, 32767)
                         : in_range(signed_digits, -2147483648LL, 2147483647LL);
  });
  return {to_single(static_cast<double>(value)), i};
}

}  // namespace

const std::array<PowerOfTen, 38> kPowerOfTenTable = table_entries();

Extended scale_by_power_of_ten(Extended y, int n) {
  return scale(y, n);
}

std::string format_number(float x) {
  char text[kNumberTextRoom];
  return std::string(text, write_number_text(x, text));
}

std::string format_number_by_steps(float x) {
  char text[kNumberTextRoom];
  return std::string(text, write_number_by_steps(x, text));
}

namespace {

// Every form the quick reading leaves, apart, so that the quick reading
// keeps its few registers to itself.
[[gnu::noinline]] ParsedNumber parse_number_generally(std::string_view line, std::size_t start) {
  if (start < line.size() && line[start] == '&') return parse_radix(line, start + 1);
  return decimal_value(line, read_decimal(line, start), true);
}

}  // namespace

ParsedNumber parse_number(std::string_view line, std::size_t start) {
  // An ampersand has no digit for the quick reading, which leaves it alone.
  ParsedNumber quickly;
  if (parse_decimal_quickly(line, start, quickly)) return quickly;
  return parse_number_generally(line, start);
}

ParsedNumber parse_number_by_steps(std::string_view line, std::size_t start) {
  if (start < line.size() && line[start] == '&') return parse_radix(line, start + 1);
  return decimal_value(line, read_decimal(line, start), false);
}

}  // namespace talvoran
