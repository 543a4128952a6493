// SPDX-License-Identifier: MIT
#include "console/platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace talvoran {
namespace {

// The PC symbols of 0-31 and 127-255; 32-126 are ASCII.
constexpr char32_t kLowSymbols[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
};
constexpr char32_t kHouse = 0x2302;  // 127
// Indexed by code - 128, with the row comments giving each row's first code. Symbols here must
// stay at 0x80 or above, because cp437_code answers smaller code points before it searches.
constexpr char32_t kHighSymbols[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// ASCII look-alikes for a terminal without UTF-8: accented letters lose the
// accent, lines of the box-drawing set become - | +, shades and blocks #.
constexpr std::string_view kLowStandIns = " oO****.#o#*****><|!PS_|^v><L-^v";
constexpr char kHouseStandIn = '^';
// Indexed by code - 128, one row for 16 codes: code 225, the sharp s, takes entry 97, the B of the
// seventh row.
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><||/~o..vn2# ";
// The lookups index these texts without a bounds check. The assertion catches a lost or added
// character, but not two that changed places.
static_assert(kLowStandIns.size() == 32 && kHighStandIns.size() == 128);

// Characters outside the table that are typed for one of its symbols.
constexpr std::pair<char32_t, std::uint8_t> kLookAlikes[] = {
    {0x03B2, 225},  // Greek beta for the sharp s
    {0x03BC, 230},  // Greek mu for the micro sign
    {0x2126, 234},  // ohm sign for omega
    {0x2205, 237},  // empty set for phi
    {0x03D5, 237},  // phi symbol
    {0x2208, 238},  // element of, for epsilon
    {0x2211, 228},  // n-ary sum for sigma
};

// The bytes have no terminating zero, so they must be read together with size.
struct Glyph {
  char bytes[4];
  std::uint8_t size;
};

// Has no four-byte form, so cp must be below 0x10000, as the symbols of both tables are. For
// example, 0x2665 gives E2 99 A5: 0xE0 | 2, 0x80 | 0x19, 0x80 | 0x25.
Glyph utf8_of(char32_t cp) {
  Glyph g{};
  if (cp < 0x80) {
    g.bytes[0] = static_cast<char>(cp);
    g.size = 1;
  } else if (cp < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    g.size = 2;
  } else {
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    g.size = 3;
  }
  return g;
}

struct Tables {
  std::array<Glyph, 256> utf8{};
  std::array<char, 256> ascii{};
  // Pairs of code point and code, sorted for the binary search in cp437_code. There is room for
  // the 161 codes outside 32-126 and the look-alikes; code 0 is left out, so one slot stays unused
  // and reverse_size marks the end.
  std::array<std::pair<char32_t, std::uint8_t>, 256 - 95 + std::size(kLookAlikes)> reverse{};

  Tables() {
    std::size_t n = 0;
    for (int code = 0; code < 256; ++code) {
      auto c = static_cast<std::uint8_t>(code);
      char32_t cp = cp437_code_point(c);
      utf8[code] = utf8_of(cp);
      if (code < 32) {
        ascii[code] = kLowStandIns[code];
      } else if (code < 127) {
        ascii[code] = static_cast<char>(code);
      } else if (code == 127) {
        ascii[code] = kHouseStandIn;
      } else {
        ascii[code] = kHighStandIns[code - 128];
      }
      if (code < 32 || code >= 127) {
        // Code 0 shows as a blank, and a typed blank has to read as code 32.
        if (code != 0) reverse[n++] = {cp, c};
      }
    }
    for (const auto& entry : kLookAlikes) reverse[n++] = entry;
    // Sorts the filled part only: the unused slot holds {0, 0} and would move to the front,
    // pushing the last real entry past reverse_size.
    std::sort(reverse.begin(), reverse.begin() + static_cast<std::ptrdiff_t>(n));
    reverse_size = n;
  }
  std::size_t reverse_size = 0;
};

// Built at the first call and unchanged afterwards, so the views that cp437_glyph returns into it
// stay valid until the static is destroyed at program exit.
const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

char32_t cp437_code_point(std::uint8_t code) {
  if (code < 32) return kLowSymbols[code];
  if (code < 127) return code;
  if (code == 127) return kHouse;
  return kHighSymbols[code - 128];
}

std::string_view cp437_glyph(std::uint8_t code, bool utf8) {
  const Tables& t = tables();
  if (utf8) return {t.utf8[code].bytes, t.utf8[code].size};
  return {&t.ascii[code], 1};
}

// Code points below 0x80 come back unchanged, control codes included: 3 and the heart 0x2665 both
// give code 3, so a caller that must tell them apart has to look at the code point.
std::optional<std::uint8_t> cp437_code(char32_t code_point) {
  if (code_point < 0x80) return static_cast<std::uint8_t>(code_point);
  const Tables& t = tables();
  auto end = t.reverse.begin() + static_cast<std::ptrdiff_t>(t.reverse_size);
  // No stored entry has code 0, so the pair with 0 sorts just before an entry for the same code
  // point: {0x03BC, 0} lands on {0x03BC, 230}. For an absent code point the search stops at the
  // next larger one or at the end, hence both tests below.
  auto at =
      std::lower_bound(t.reverse.begin(), end, std::pair<char32_t, std::uint8_t>{code_point, 0});
  if (at == end || at->first != code_point) return std::nullopt;
  return at->second;
}

}  // namespace talvoran
