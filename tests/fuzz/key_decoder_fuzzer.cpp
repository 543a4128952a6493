// SPDX-License-Identifier: MIT
// The key decoder on any bytes: fed in one piece, or split at points the
// first byte chooses, the same events come out, before and after the Esc
// timeout. The second byte chooses UTF-8 or an 8-bit code set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/platform/key_decoder.h"

using namespace talvoran;

namespace {

std::vector<InputEvent> take(KeyDecoder& d) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e) == KeyDecoder::Result::event) out.push_back(e);
  return out;
}

void append(std::vector<InputEvent>& to, const std::vector<InputEvent>& events) {
  to.insert(to.end(), events.begin(), events.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const Charset kLatin1 = Charset::eight_bit("ISO-8859-1");
  const Charset& charset = data[1] & 1 ? kLatin1 : Charset::utf8();
  std::uint32_t seed = data[0] * 2654435761u + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  KeyDecoder whole(charset);
  whole.feed(bytes);
  std::vector<InputEvent> before = take(whole);
  whole.timeout();
  std::vector<InputEvent> all = before;
  append(all, take(whole));

  KeyDecoder split(charset);
  std::vector<InputEvent> pieces;
  for (std::size_t at = 0; at < bytes.size();) {
    seed = seed * 1103515245u + 12345u;
    std::size_t n = 1 + (seed >> 16) % 8;
    split.feed(bytes.substr(at, n));
    append(pieces, take(split));
    at += n;
  }
  if (pieces != before) {
    std::fprintf(stderr, "split feeding gave %zu events, whole %zu\n", pieces.size(),
                 before.size());
    std::abort();
  }
  split.timeout();
  append(pieces, take(split));
  InputEvent e;
  if (pieces != all || whole.next(e) != KeyDecoder::Result::nothing ||
      split.next(e) != KeyDecoder::Result::nothing)
    std::abort();
  return 0;
}
