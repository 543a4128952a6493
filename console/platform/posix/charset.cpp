// SPDX-License-Identifier: MIT
// The locale's code set, and the code page matched with an 8-bit one through
// iconv.
#include "console/platform/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>
#include <string>

#include "console/platform/cp437.h"

namespace talvoran {
namespace {

// One conversion of iconv, closed when it goes out of scope.
class Conversion {
 public:
  Conversion(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Conversion() {
    if (ok()) ::iconv_close(cd_);
  }
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the bytes whole; the number of bytes out, or -1 with errno
  // (EILSEQ: no such character; EINVAL: the start of a longer one).
  long run(const char* in, std::size_t in_size, char* out, std::size_t out_size) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(in);
    char* to = out;
    std::size_t left = out_size;
    if (::iconv(cd_, &from, &in_size, &to, &left) == static_cast<std::size_t>(-1)) return -1;
    if (in_size != 0) {
      errno = EINVAL;
      return -1;
    }
    return static_cast<long>(out_size - left);
  }

 private:
  iconv_t cd_;
};

constexpr const char* kUnicode = "UTF-32LE";

char32_t read_utf32le(const char* b) {
  auto u = [b](int i) { return static_cast<char32_t>(static_cast<unsigned char>(b[i])); };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

void write_utf32le(char32_t cp, char* b) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
}

// Bytes 128 to 159 are the C1 control codes of an 8-bit terminal: none is
// read as a character or written as one.
bool c1_control(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0;
}

}  // namespace

Charset Charset::eight_bit(const char* codeset) {
  Conversion to_unicode(kUnicode, codeset), from_unicode(codeset, kUnicode);
  if (!to_unicode.ok() || !from_unicode.ok()) return ascii();
  Charset set(Kind::eight_bit);
  char out[16];
  bool upper_half = false;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    long n = to_unicode.run(&in, 1, out, sizeof out);
    if (n < 0 && errno == EINVAL) return ascii();  // a code set of several bytes a character
    char32_t cp = n == 4 ? read_utf32le(out) : 0;
    if (b >= 0x20 && b < 0x7F && cp != static_cast<char32_t>(b)) return ascii();  // not ASCII-based
    if (b >= 0x80 && n == 4) {
      upper_half = true;
      if (c1_control(static_cast<unsigned char>(b)) && (cp < 0x80 || cp >= 0xA0))
        set.character_c1_[b - 0x80] = true;
      if (!c1_control(static_cast<unsigned char>(b)))
        set.byte_codes_[b - 0x80] = cp437_code(cp).value_or(0);
    }
  }
  if (!upper_half) return ascii();  // ASCII itself
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    char in[4];
    write_utf32le(cp437_code_point(c), in);
    long n = from_unicode.run(in, sizeof in, out, sizeof out);
    auto byte = static_cast<unsigned char>(out[0]);
    bool usable = n == 1 && byte >= 0xA0;
    set.glyph_bytes_[code] = usable ? out[0] : cp437_glyph(c, false)[0];
  }
  return set;
}

Charset Charset::of_environment() {
  // The locale is taken for a moment and given back. (newlocale would not
  // touch the program's own, but leaks its search path when LOCPATH is set.)
  const char* current = ::setlocale(LC_CTYPE, nullptr);
  std::string saved = current ? current : "C";
  if (::setlocale(LC_CTYPE, "") == nullptr) return ascii();
  std::string codeset = ::nl_langinfo(CODESET);
  ::setlocale(LC_CTYPE, saved.c_str());
  if (::strcasecmp(codeset.c_str(), "UTF-8") == 0 || ::strcasecmp(codeset.c_str(), "utf8") == 0)
    return utf8();
  return codeset.empty() ? ascii() : eight_bit(codeset.c_str());
}

}  // namespace talvoran
