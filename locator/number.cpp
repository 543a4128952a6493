// SPDX-License-Identifier: MIT
#include "locator/number.h"

#include <cmath>

#include "console/run_error.h"

namespace talvoran {

Ext Ext::exactly(Extended value) {
  // Operands are finite, so a NaN can only come from an invalid operation
  // and an infinity only from leaving the extended range: both are Overflow.
  if (!value.is_finite()) raise_error(error::kOverflow);
  return Ext(value, Trusted{});
}

Ext operator+(Ext a, Ext b) {
  return Ext::exactly(a.value() + b.value());
}
Ext operator-(Ext a, Ext b) {
  return Ext::exactly(a.value() - b.value());
}
Ext operator*(Ext a, Ext b) {
  return Ext::exactly(a.value() * b.value());
}
Ext operator-(Ext a) {
  return Ext::exactly(-a.value());
}

Ext operator/(Ext a, Ext b) {
  const Extended zero{0};
  if (b.value() == zero) raise_error(a.value() == zero ? error::kOverflow : error::kDivisionByZero);
  return Ext::exactly(a.value() / b.value());
}

Number::Number(Ext value) : single_(value.value().to_single()) {
  if (std::isinf(single_)) raise_error(error::kOverflow);
}

Number Number::from_single(float value) {
  if (!std::isfinite(value)) raise_error(error::kOverflow);
  return Number(value, Trusted{});
}

Ext floor_int(Ext x) {
  return Ext::exactly(floor(x.value()));
}

Number sign_of(Ext x) {
  if (x < 0) return -1;
  if (x > 0) return 1;
  return x;
}

Ext absolute(Ext x) {
  return Ext::exactly(abs(x.value()));
}

std::int16_t round_to_int(Ext x) {
  Extended whole = floor(x.value());
  // The nearest integer is whole or whole + 1.
  if (whole < Extended(-32769) || whole > Extended(32767)) raise_error(error::kOverflow);
  // Exact for |x| >= 1; for a small negative x only a fraction close to 1
  // can round, and it rounds up either way.
  Extended fraction = x.value() - whole;
  const Extended half(0.5f);
  std::int64_t rounded = whole.to_integer();
  if (fraction > half || (fraction == half && rounded % 2 != 0)) rounded += 1;
  if (rounded < -32768 || rounded > 32767) raise_error(error::kOverflow);
  return static_cast<std::int16_t>(rounded);
}

Number code_difference(char character, std::int16_t subtrahend) {
  int difference = static_cast<unsigned char>(character) - subtrahend;
  if (difference < std::numeric_limits<std::int16_t>::min() ||
      difference > std::numeric_limits<std::int16_t>::max()) {
    raise_error(error::kOverflow);
  }
  return difference;
}

Number ddmm_to_degrees(Number& a, Number& s) {
  s = sign_of(a);
  a = absolute(a);
  return (floor_int(a) + (a - floor_int(a)) / kSixTenths) * s;
}

Number degrees_to_ddmm(Number& d, Number& s) {
  s = sign_of(d);
  d = absolute(d);
  return (floor_int(d) + floor_int((d - floor_int(d)) * 60) / 100) * s;
}

Number ddmm_to_degrees(Number a) {
  Number s;
  return ddmm_to_degrees(a, s);
}

Number degrees_to_ddmm(Number d) {
  Number s;
  return degrees_to_ddmm(d, s);
}

}  // namespace talvoran
