// SPDX-License-Identifier: MIT
// The hardware's extended arithmetic and the software type side by side:
// a Twin holds one value in NativeExtended and in the software type with
// each kind of 128-bit arithmetic, and every operation on it is made in all
// three and the bits compared. The expressions of both conversion screens
// are written over Twins, so that a run over their inputs checks every
// operation they make, on the operands they meet.
#pragma once

#include "arithmetic/extended.h"
#include "tests/support/extended_operands.h"

#if defined(TALVORAN_HAS_NATIVE_EXTENDED)

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace talvoran::testing {

using PortableSoftExtended = BasicSoftExtended<PortableWide>;

// Differences found, per operation; the first few are described.
struct TwinTally {
  std::uint64_t operations = 0;
  std::uint64_t differences = 0;
  std::string first;  // the first difference, described
};

inline thread_local TwinTally* twin_tally = nullptr;

inline std::string describe(const ExtendedParts& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", p.negative ? '-' : '+', p.exponent,
                static_cast<unsigned long long>(p.significand));
  return text;
}

struct Twin {
  NativeExtended native;
  SoftExtended soft;
  PortableSoftExtended portable;

  static Twin of(ExtendedParts p) {
    return {NativeExtended::from_parts(p), SoftExtended::from_parts(p),
            PortableSoftExtended::from_parts(p)};
  }
  static Twin of(float x) { return {NativeExtended(x), SoftExtended(x), PortableSoftExtended(x)}; }
  static Twin of(int n) { return {NativeExtended(n), SoftExtended(n), PortableSoftExtended(n)}; }
};

// Counts the operation and records a difference between the three
// results; the description is made only for a difference.
template <typename Describe>
void tally(bool same, const char* what, Describe description) {
  if (twin_tally == nullptr) return;
  ++twin_tally->operations;
  if (same) return;
  if (twin_tally->differences++ == 0) twin_tally->first = std::string(what) + " " + description();
}

template <typename T>
std::string three(T n, T s, T p) {
  return "gives native " + std::to_string(n) + ", soft " + std::to_string(s) + ", portable " +
         std::to_string(p);
}

inline std::string operands_of(const Twin& a) {
  return describe(a.native.parts());
}
inline std::string operands_of(const Twin& a, const Twin& b) {
  return describe(a.native.parts()) + ", " + describe(b.native.parts());
}

// The operands are described only when the results differ.
template <typename... Operands>
Twin checked(Twin r, const char* what, const Operands&... operands) {
  ExtendedParts n = r.native.parts(), s = r.soft.parts(), p = r.portable.parts();
  tally(n == s && n == p, what, [&] {
    return operands_of(operands...) + " gives native " + describe(n) + ", soft " + describe(s) +
           ", portable " + describe(p);
  });
  return r;
}

inline Twin operator+(const Twin& a, const Twin& b) {
  return checked({a.native + b.native, a.soft + b.soft, a.portable + b.portable}, "add", a, b);
}
inline Twin operator-(const Twin& a, const Twin& b) {
  return checked({a.native - b.native, a.soft - b.soft, a.portable - b.portable}, "subtract", a, b);
}
inline Twin operator*(const Twin& a, const Twin& b) {
  return checked({a.native * b.native, a.soft * b.soft, a.portable * b.portable}, "multiply", a, b);
}
inline Twin operator/(const Twin& a, const Twin& b) {
  return checked({a.native / b.native, a.soft / b.soft, a.portable / b.portable}, "divide", a, b);
}
inline Twin floor(const Twin& a) {
  return checked({floor(a.native), floor(a.soft), floor(a.portable)}, "floor", a);
}
inline Twin nearest_integer(const Twin& a) {
  return checked({nearest_integer(a.native), nearest_integer(a.soft), nearest_integer(a.portable)},
                 "nearest integer", a);
}
inline Twin abs(const Twin& a) {
  return checked({abs(a.native), abs(a.soft), abs(a.portable)}, "abs", a);
}

// Every single, double and 64-bit integer is exact in extended.
template <typename T>
Twin widened(T x) {
  Twin r{NativeExtended(x), SoftExtended(x), PortableSoftExtended(x)};
  return checked(r, "widen", r);
}

inline void to_double(const Twin& a) {
  auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  std::uint64_t n = bits(a.native.to_double()), s = bits(a.soft.to_double()),
                p = bits(a.portable.to_double());
  tally(n == s && n == p, "to double", [&] { return operands_of(a) + three(n, s, p); });
}

inline void to_integer(const Twin& a) {
  std::int64_t n = a.native.to_integer(), s = a.soft.to_integer(), p = a.portable.to_integer();
  tally(n == s && n == p, "to integer", [&] { return operands_of(a) + three(n, s, p); });
}

inline int compare(const Twin& a, const Twin& b) {
  int n = relations(a.native, b.native), s = relations(a.soft, b.soft),
      p = relations(a.portable, b.portable);
  tally(n == s && n == p, "compare", [&] { return operands_of(a, b) + three(n, s, p); });
  return n;
}
inline bool operator<(const Twin& a, const Twin& b) {
  return (compare(a, b) & 2) != 0;
}
inline bool operator>(const Twin& a, const Twin& b) {
  return (compare(a, b) & 4) != 0;
}

// Stored into a Number: rounded to single; the single goes on in all three.
inline Twin store(const Twin& a) {
  float n = a.native.to_single(), s = a.soft.to_single(), p = a.portable.to_single();
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  tally(bits(n) == bits(s) && bits(n) == bits(p), "to single",
        [&] { return operands_of(a) + three(bits(n), bits(s), bits(p)); });
  return Twin::of(n);
}

// round_to_int as the program makes it, for the character codes: the
// nearest integer, then through single.
inline std::int64_t round_to_int(const Twin& x) {
  Twin nearest = nearest_integer(x);
  compare(nearest, Twin::of(-32768));
  compare(nearest, Twin::of(32767));
  return static_cast<std::int64_t>(store(nearest).native.to_single());
}

inline Twin sign_of(const Twin& x) {
  Twin zero = Twin::of(0);
  if (x < zero) return Twin::of(-1);
  if (x > zero) return Twin::of(1);
  return x;
}

inline Twin number(std::uint32_t bits) {
  return Twin::of(std::bit_cast<float>(bits));
}

inline Twin ddmm_to_degrees(Twin& a, Twin& s) {
  s = store(sign_of(a));
  a = store(abs(a));
  return store((floor(a) + (a - floor(a)) / number(0x3F19999A)) * s);
}

inline Twin degrees_to_ddmm(Twin& d, Twin& s) {
  s = store(sign_of(d));
  d = store(abs(d));
  return store((floor(d) + floor((d - floor(d)) * Twin::of(60)) / Twin::of(100)) * s);
}

inline Twin operator+(const Twin& a, int b) {
  return a + Twin::of(b);
}
inline Twin operator-(const Twin& a, int b) {
  return a - Twin::of(b);
}
inline Twin operator*(int a, const Twin& b) {
  return Twin::of(a) * b;
}
inline Twin operator/(const Twin& a, int b) {
  return a / Twin::of(b);
}
inline Twin operator+(int a, const Twin& b) {
  return Twin::of(a) + b;
}
inline Twin operator-(int a, const Twin& b) {
  return Twin::of(a) - b;
}

// The position screen's longitude, from the typed LON to the three
// longitude characters of the square.
inline void longitude_to_grid(float typed) {
  const Twin e = number(0x358637BD);
  Twin lon = Twin::of(typed), sl;
  Twin lond = ddmm_to_degrees(lon, sl);
  if (lond < Twin::of(0)) lond = store(lond + 360);
  Twin x = store(180 - lond);
  if (x < Twin::of(0)) x = store(x + 360);
  Twin fa = store(floor(x / 20 + e));
  Twin fs = store(floor((x - 20 * fa) / 2 + e) + 48);
  fa = store(fa + 65);
  x = store(floor((x / 2 - floor(x / 2)) * Twin::of(24) + e) + 65);
  round_to_int(fa), round_to_int(fs), round_to_int(x);
}

// The position screen's latitude, from the typed LAT to the three latitude
// characters.
inline void latitude_to_grid(float typed) {
  const Twin e = number(0x358637BD);
  Twin lat = Twin::of(typed), sa;
  Twin latd = ddmm_to_degrees(lat, sa);
  Twin la = store(floor((latd + 90) / 10 + e));
  Twin ls = store(floor((latd + 90) + (e - 10 * la)));
  Twin lsub = store(floor(((90 - 10 * la) - ls + latd) * Twin::of(24) + e));
  la = store(la + 65);
  ls = store(ls + 48);
  lsub = store(lsub + 65);
  round_to_int(la), round_to_int(ls), round_to_int(lsub);
}

// The grid screen, from the character offsets of a square to LAT and LON.
inline void grid_to_position(int fa, int fs, int x, int la, int ls, int lsub) {
  Twin lond =
      store(180 - 20 * Twin::of(fa) - 2 * Twin::of(fs) - Twin::of(x) / 12 - number(0x3D2AAAAB));
  if (lond < Twin::of(0)) lond = store(lond + 360);
  Twin latd =
      store(10 * Twin::of(la) + -90 + Twin::of(ls) + Twin::of(lsub) / 24 + number(0x3CAAAAAB));
  if (lond > Twin::of(180)) lond = store(lond - 360);
  Twin sa, sl;
  degrees_to_ddmm(latd, sa);
  degrees_to_ddmm(lond, sl);
}

}  // namespace talvoran::testing

#endif
