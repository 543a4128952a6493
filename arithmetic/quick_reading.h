// SPDX-License-Identifier: MIT
// The quick reading of the usual typed number (a sign, at most eight
// characters of digits and a point, a short exponent) in one pass, inline:
// the whole of the usual reading, which the reader that calls it takes into
// its own body, so that it costs no call. What it leaves is read by the
// general reader (arithmetic/number_reading.h), which takes every form.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "arithmetic/decimal_fast_path.h"

namespace talvoran {

namespace quick_reading {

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

}  // namespace quick_reading

// A number the quick reading took: its single and the end of its text.
struct QuickNumber {
  float value;
  std::size_t end;  // just after the text taken
};

// The usual typed number in one pass: a sign, at most eight characters of
// digits and a point, a short exponent, then the end of the line or a
// character that neither continues the number nor is a suffix, and a value
// that the quick way decides. Anything else (a blank, more digits, no digit,
// a suffix, an ampersand) is left to the general reader, which takes every
// form. The eight characters are looked at together, with no branch on any
// of them: which are digits, where the point stands and what the digits are
// worth.
[[gnu::always_inline]] inline bool read_number_quickly(std::string_view line, std::size_t start,
                                                       QuickNumber& out) {
  using quick_reading::eight_digits_value;
  using quick_reading::every_byte;
  using quick_reading::first_eight;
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

}  // namespace talvoran
