// SPDX-License-Identifier: MIT
#include "locator/number.h"

#include "console/run_error.h"

namespace talvoran {

// Forms character differences and converts angles between DD.MM and decimal degrees; the
// one-argument forms work on copies, so the caller's angle keeps its sign.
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
  // Minutes are cut, not rounded: 32.4792 holds 28.75 minutes and gives 32.28. A zero d gives
  // zero.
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
