// SPDX-License-Identifier: MIT
// The console's code page, and the code page matched with an 8-bit one
// through the system's own conversions.
#include "console/platform/charset.h"

#include <cctype>
#include <string>

#include "console/platform/cp437.h"
#include "console/platform/windows/win32.h"

namespace talvoran {
namespace {

// What follows `prefix` (lower case) at the start of `name`, in either
// case; nullptr when the name does not start with it.
const char* after(const char* name, const char* prefix) {
  for (; *prefix; ++name, ++prefix)
    if (std::tolower(static_cast<unsigned char>(*name)) != *prefix) return nullptr;
  return name;
}

// A number of one to five digits; 0 for anything else.
UINT decimal(const char* digits) {
  UINT number = 0;
  for (const char* p = digits; *p; ++p) {
    if (*p < '0' || *p > '9' || p - digits >= 5) return 0;
    number = number * 10 + static_cast<UINT>(*p - '0');
  }
  return number;
}

// The number of a code page named "CP437", "cp1252", "IBM850",
// "windows-1252", "ISO-8859-1", "KOI8-R" or just "437"; 0 for any other.
UINT code_page_number(const char* name) {
  if (const char* part = after(name, "iso-8859-")) {
    UINT n = decimal(part);
    return n >= 1 && n <= 16 ? 28590 + n : 0;
  }
  if (const char* letter = after(name, "koi8-")) {
    if (after(letter, "r") && letter[1] == '\0') return 20866;
    if (after(letter, "u") && letter[1] == '\0') return 21866;
    return 0;
  }
  for (const char* prefix : {"cp", "ibm", "windows-"})
    if (const char* number = after(name, prefix)) return decimal(number);
  return decimal(name);
}

// The C1 control codes: a byte that a code page maps to one of them is not
// read as a character or written as one.
bool c1_control(wchar_t u) {
  return u >= 0x80 && u < 0xA0;
}

}  // namespace

Charset Charset::eight_bit(const char* codeset) {
  UINT cp = code_page_number(codeset);
  CPINFO info;
  if (cp == 0 || cp == CP_UTF8 || !::GetCPInfo(cp, &info) || info.MaxCharSize != 1) return ascii();
  Charset set(Kind::eight_bit);
  bool upper_half = false;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    wchar_t u[2] = {};
    int n = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &in, 1, u, 2);
    if (b >= 0x20 && b < 0x7F && (n != 1 || u[0] != static_cast<wchar_t>(b)))
      return ascii();  // not ASCII-based
    if (b >= 0x80 && n == 1) {
      upper_half = true;
      if (b < 0xA0 && !c1_control(u[0])) set.character_c1_[b - 0x80] = true;
      if (!c1_control(u[0])) set.byte_codes_[b - 0x80] = cp437_code(u[0]).value_or(0);
    }
  }
  if (!upper_half) return ascii();
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    wchar_t u = static_cast<wchar_t>(cp437_code_point(c));
    char out[4];
    BOOL defaulted = FALSE;
    int n = ::WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, &u, 1, out, sizeof out, nullptr,
                                  &defaulted);
    bool usable = n == 1 && !defaulted && static_cast<unsigned char>(out[0]) >= 0x80;
    set.glyph_bytes_[code] = usable ? out[0] : cp437_glyph(c, false)[0];
  }
  return set;
}

// The code page of the console's output: UTF-8 once the run has set it,
// else the console's own; plain ASCII without a console.
Charset Charset::of_environment() {
  UINT cp = ::GetConsoleOutputCP();
  if (cp == CP_UTF8) return utf8();
  if (cp == 0) return ascii();
  return eight_bit(("CP" + std::to_string(cp)).c_str());
}

}  // namespace talvoran
