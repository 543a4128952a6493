// SPDX-License-Identifier: MIT
// The console's code page, and the code page matched with an 8-bit one
// through the system's own conversions.
#include "console/platform/charset.h"

#include <cctype>
#include <cstring>
#include <string>

#include "console/platform/cp437.h"
#include "console/platform/windows/win32.h"

namespace talvoran {
namespace {

// The number of a code page named "CP437", "cp1252", "IBM850",
// "windows-1252" or just "437"; 0 for any other name.
UINT code_page_number(const char* name) {
  for (const char* prefix : {"cp", "ibm", "windows-"}) {
    std::size_t n = std::strlen(prefix);
    bool match = true;
    for (std::size_t i = 0; i < n && match; ++i)
      match = name[i] != '\0' && std::tolower(static_cast<unsigned char>(name[i])) == prefix[i];
    if (match) {
      name += n;
      break;
    }
  }
  UINT number = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9' || number > 65535) return 0;
    number = number * 10 + static_cast<UINT>(*p - '0');
  }
  return number;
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
