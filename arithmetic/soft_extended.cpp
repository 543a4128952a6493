// SPDX-License-Identifier: MIT
#include "arithmetic/soft_extended.h"

#include <utility>

namespace talvoran {
namespace {

constexpr std::uint16_t kInfiniteField = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr ExtendedParts kDefaultNaN{true, kInfiniteField, kIntegerBit | kQuietBit};

constexpr ExtendedParts infinity(bool negative) {
  return {negative, kInfiniteField, kIntegerBit};
}
constexpr ExtendedParts zero(bool negative) {
  return {negative, 0, 0};
}
constexpr bool holds_zero(const ExtendedParts& p) {
  return p.exponent == 0 && p.significand == 0;
}
constexpr bool holds_nan(const ExtendedParts& p) {
  return p.exponent == kInfiniteField && (p.significand << 1) != 0;
}
constexpr bool holds_infinity(const ExtendedParts& p) {
  return p.exponent == kInfiniteField && (p.significand << 1) == 0;
}

// A non-zero finite value as significand * 2^(exponent - 16383 - 63) with
// the significand's top bit set; the exponent of a subnormal goes below 1.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked unpack(const ExtendedParts& p) {
  int exponent = p.exponent;
  std::uint64_t significand = p.significand;
  if (exponent == 0) {
    int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent = 1 - shift;
  }
  return {p.negative, exponent, significand};
}

// x >> n, with every bit shifted out gathered into the lowest bit, so that
// rounding still sees whether anything was lost.
UInt128 shift_right_sticky(UInt128 x, int n) {
  if (n == 0) return x;
  if (n < 64) {
    return {x.high >> n, x.high << (64 - n) | x.low >> n | ((x.low << (64 - n)) != 0 ? 1u : 0u)};
  }
  if (n == 64) return {0, x.high | (x.low != 0 ? 1u : 0u)};
  if (n < 128) {
    return {0, x.high >> (n - 64) | (((x.high << (128 - n)) | x.low) != 0 ? 1u : 0u)};
  }
  return {0, (x.high | x.low) != 0 ? 1u : 0u};
}

UInt128 shift_left(UInt128 x, int n) {
  if (n == 0) return x;
  if (n < 64) return {x.high << n | x.low >> (64 - n), x.low << n};
  return {x.low << (n - 64), 0};
}

int leading_zeros(UInt128 x) {
  return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low);
}

// The value (m.high + m.low / 2^64) * 2^(exponent - 16383 - 63), m.high's top
// bit set, rounded to 64 bits, to nearest, ties to even. Below the normal
// range it is first shifted to the subnormal scale, so a subnormal result is
// rounded once, at its own last bit; beyond the range it is an infinity.
ExtendedParts round_and_pack(bool negative, int exponent, UInt128 m) {
  if (exponent < 1) {
    m = shift_right_sticky(m, 1 - exponent);
    exponent = 0;
  }
  bool half = (m.low >> 63) != 0;
  bool above_half = (m.low << 1) != 0;
  std::uint64_t significand = m.high;
  if (half && (above_half || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    } else if (exponent == 0 && (significand & kIntegerBit) != 0) {
      exponent = 1;  // a subnormal rounded up to the least normal value
    }
  }
  if (exponent >= kInfiniteField) return infinity(negative);
  return {negative, static_cast<std::uint16_t>(exponent), significand};
}

// An operation with a NaN operand gives that NaN, made quiet. Of two, a
// quiet one goes before a signalling one, then the greater significand,
// then the positive one.
ExtendedParts propagate(ExtendedParts a, ExtendedParts b) {
  if (!holds_nan(a) || !holds_nan(b)) {
    ExtendedParts nan = holds_nan(a) ? a : b;
    nan.significand |= kQuietBit;
    return nan;
  }
  bool a_quiet = (a.significand & kQuietBit) != 0, b_quiet = (b.significand & kQuietBit) != 0;
  bool take_b = a_quiet != b_quiet               ? b_quiet
                : a.significand != b.significand ? b.significand > a.significand
                                                 : !b.negative;
  ExtendedParts winner = take_b ? b : a;
  winner.significand |= kQuietBit;
  return winner;
}

}  // namespace

template <typename W>
BasicSoftExtended<W> BasicSoftExtended<W>::add(BasicSoftExtended x, BasicSoftExtended y,
                                               bool subtract) {
  ExtendedParts a = x.parts_, b = y.parts_;
  if (holds_nan(a) || holds_nan(b)) return from_parts(propagate(a, b));
  if (subtract) b.negative = !b.negative;
  if (holds_infinity(a)) {
    return from_parts(holds_infinity(b) && a.negative != b.negative ? kDefaultNaN : a);
  }
  if (holds_infinity(b)) return from_parts(b);
  if (holds_zero(a)) return from_parts(holds_zero(b) ? zero(a.negative && b.negative) : b);
  if (holds_zero(b)) return from_parts(a);

  Unpacked u = unpack(a), v = unpack(b);
  if (u.exponent < v.exponent || (u.exponent == v.exponent && u.significand < v.significand)) {
    std::swap(u, v);
  }
  const UInt128 larger{u.significand, 0};
  UInt128 smaller = shift_right_sticky({v.significand, 0}, u.exponent - v.exponent);
  if (u.negative == v.negative) {
    // The larger operand has no bits below its significand.
    UInt128 sum{larger.high + smaller.high, smaller.low};
    int exponent = u.exponent;
    if (sum.high < larger.high) {  // carried out of the top bit
      sum = shift_right_sticky(sum, 1);
      sum.high |= kIntegerBit;
      ++exponent;
    }
    return from_parts(round_and_pack(u.negative, exponent, sum));
  }
  UInt128 difference{larger.high - smaller.high - (smaller.low != 0 ? 1 : 0), 0 - smaller.low};
  if (difference.high == 0 && difference.low == 0) return from_parts(zero(false));
  int shift = leading_zeros(difference);
  return from_parts(round_and_pack(u.negative, u.exponent - shift, shift_left(difference, shift)));
}

template <typename W>
BasicSoftExtended<W> BasicSoftExtended<W>::multiply(BasicSoftExtended x, BasicSoftExtended y) {
  ExtendedParts a = x.parts_, b = y.parts_;
  if (holds_nan(a) || holds_nan(b)) return from_parts(propagate(a, b));
  bool negative = a.negative != b.negative;
  if (holds_infinity(a) || holds_infinity(b)) {
    return from_parts(holds_zero(a) || holds_zero(b) ? kDefaultNaN : infinity(negative));
  }
  if (holds_zero(a) || holds_zero(b)) return from_parts(zero(negative));

  Unpacked u = unpack(a), v = unpack(b);
  UInt128 product = W::multiply(u.significand, v.significand);
  int exponent = u.exponent + v.exponent - kExtendedBias + 1;
  if ((product.high & kIntegerBit) == 0) {
    product = shift_left(product, 1);
    --exponent;
  }
  return from_parts(round_and_pack(negative, exponent, product));
}

template <typename W>
BasicSoftExtended<W> BasicSoftExtended<W>::divide(BasicSoftExtended x, BasicSoftExtended y) {
  ExtendedParts a = x.parts_, b = y.parts_;
  if (holds_nan(a) || holds_nan(b)) return from_parts(propagate(a, b));
  bool negative = a.negative != b.negative;
  if (holds_infinity(a)) return from_parts(holds_infinity(b) ? kDefaultNaN : infinity(negative));
  if (holds_infinity(b)) return from_parts(zero(negative));
  if (holds_zero(b)) return from_parts(holds_zero(a) ? kDefaultNaN : infinity(negative));
  if (holds_zero(a)) return from_parts(zero(negative));

  Unpacked u = unpack(a), v = unpack(b);
  UInt128 quotient;
  int exponent;
  if (u.significand >= v.significand) {
    // A quotient from 1 to 2: 2^64 plus the division of what is left gives
    // 65 bits, the last one below the significand.
    Quotient q = W::divide(u.significand - v.significand, 0, v.significand);
    quotient = {kIntegerBit | q.quotient >> 1, q.quotient << 63 | (q.remainder != 0 ? 1u : 0u)};
    exponent = u.exponent - v.exponent + kExtendedBias;
  } else {
    // Below 1: 64 bits, and the next one from the remainder.
    Quotient q = W::divide(u.significand, 0, v.significand);
    bool half = q.remainder >= v.significand - q.remainder;
    std::uint64_t rest = half ? q.remainder - (v.significand - q.remainder) : q.remainder;
    quotient = {q.quotient, (half ? kIntegerBit : 0) | (rest != 0 ? 1u : 0u)};
    exponent = u.exponent - v.exponent + kExtendedBias - 1;
  }
  return from_parts(round_and_pack(negative, exponent, quotient));
}

template <typename W>
BasicSoftExtended<W> BasicSoftExtended<W>::floor_of(BasicSoftExtended x) {
  ExtendedParts p = x.parts_;
  if (holds_nan(p)) return from_parts(propagate(p, p));
  if (holds_infinity(p) || holds_zero(p)) return x;
  int power = p.exponent - kExtendedBias;  // of the integer bit
  if (power >= 63) return x;
  if (power < 0) return p.negative ? BasicSoftExtended(-1) : from_parts(zero(false));
  std::uint64_t fraction = ~std::uint64_t{0} >> (power + 1);
  if ((p.significand & fraction) == 0) return x;
  p.significand &= ~fraction;
  if (p.negative) {
    p.significand += fraction + 1;
    if (p.significand == 0) {
      p.significand = kIntegerBit;
      ++p.exponent;
    }
  }
  return from_parts(p);
}

template <typename W>
BasicSoftExtended<W> BasicSoftExtended<W>::nearest_of(BasicSoftExtended x) {
  ExtendedParts p = x.parts_;
  if (holds_nan(p)) return from_parts(propagate(p, p));
  if (holds_infinity(p) || holds_zero(p)) return x;
  int power = p.exponent - kExtendedBias;  // of the integer bit
  if (power >= 63) return x;
  // Below one half, and one half itself (a tie, to the even 0): a zero of
  // the sign; above one half and below 1: one.
  if (power < -1 || (power == -1 && p.significand == kIntegerBit))
    return from_parts(zero(p.negative));
  if (power == -1) return from_parts({p.negative, kExtendedBias, kIntegerBit});
  std::uint64_t fraction = ~std::uint64_t{0} >> (power + 1);
  std::uint64_t rest = p.significand & fraction;
  if (rest == 0) return x;
  std::uint64_t half = (fraction >> 1) + 1, unit = fraction + 1;
  p.significand &= ~fraction;
  if (rest > half || (rest == half && (p.significand & unit) != 0)) {
    p.significand += unit;
    if (p.significand == 0) {
      p.significand = kIntegerBit;
      ++p.exponent;
    }
  }
  return from_parts(p);
}

template <typename W>
int BasicSoftExtended<W>::compare(BasicSoftExtended x, BasicSoftExtended y) {
  const ExtendedParts &a = x.parts_, &b = y.parts_;
  if (holds_nan(a) || holds_nan(b)) return 2;
  if (holds_zero(a) && holds_zero(b)) return 0;
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  // Subnormals have field 0 and no integer bit, so the fields and then the
  // significands order the magnitudes.
  int order = 0;
  if (a.exponent != b.exponent) {
    order = a.exponent < b.exponent ? -1 : 1;
  } else if (a.significand != b.significand) {
    order = a.significand < b.significand ? -1 : 1;
  }
  return a.negative ? -order : order;
}

template <typename W>
std::int64_t BasicSoftExtended<W>::to_integer() const {
  if (holds_zero(parts_)) return 0;
  int power = parts_.exponent - kExtendedBias;
  if (power < 0) return 0;
  std::uint64_t magnitude = parts_.significand >> (63 - power);
  return static_cast<std::int64_t>(parts_.negative ? 0 - magnitude : magnitude);
}

template <typename W>
std::uint64_t BasicSoftExtended<W>::narrow(int precision, int exponent_bits) const {
  const int fraction_bits = precision - 1;
  const std::uint64_t field_max = (std::uint64_t{1} << exponent_bits) - 1;
  const int bias = static_cast<int>(field_max >> 1);
  const std::uint64_t sign = std::uint64_t{parts_.negative} << (fraction_bits + exponent_bits);
  const std::uint64_t infinite = sign | field_max << fraction_bits;
  if (holds_nan(parts_)) {
    // Quiet, with the top bits of the payload.
    return infinite | std::uint64_t{1} << (fraction_bits - 1) |
           (parts_.significand << 1) >> (64 - fraction_bits);
  }
  if (holds_infinity(parts_)) return infinite;
  if (holds_zero(parts_)) return sign;

  Unpacked u = unpack(parts_);
  int field = u.exponent - kExtendedBias + bias;
  if (field >= static_cast<int>(field_max)) return infinite;
  // The significand's top bit, once kept, adds one to the field.
  int shift = 64 - precision;
  std::uint64_t base = 0;
  if (field >= 1) {
    base = static_cast<std::uint64_t>(field - 1) << fraction_bits;
  } else {
    shift += 1 - field;
  }
  std::uint64_t kept, half, below;
  if (shift > 64) {
    kept = 0, half = 0, below = 1;
  } else if (shift == 64) {
    kept = 0, half = u.significand >> 63, below = u.significand << 1;
  } else {
    kept = u.significand >> shift;
    half = u.significand >> (shift - 1) & 1;
    below = u.significand & ((std::uint64_t{1} << (shift - 1)) - 1);
  }
  if (half != 0 && (below != 0 || (kept & 1) != 0)) ++kept;
  std::uint64_t bits = base + kept;
  if ((bits >> fraction_bits) >= field_max) return infinite;
  return sign | bits;
}

template class BasicSoftExtended<PortableWide>;
#if defined(__SIZEOF_INT128__)
template class BasicSoftExtended<CompilerWide>;
#endif

}  // namespace talvoran
