// SPDX-License-Identifier: MIT
// A page's text is Unicode: the code page's symbols are drawn as such, and a
// typed character is matched with the code page by its code point. There
// are no 8-bit code sets here.
#include "console/platform/charset.h"

namespace talvoran {

Charset Charset::eight_bit(const char* /*codeset*/) {
  return ascii();
}

Charset Charset::of_environment() {
  return utf8();
}

}  // namespace talvoran
