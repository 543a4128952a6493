// SPDX-License-Identifier: MIT
// std::bit_cast for a C++ library that lacks it (Emscripten's libc++ 13),
// on the compiler's own builtin. The web build includes it in every unit
// (cmake/web.cmake), so that the sources use std::bit_cast as everywhere.
#pragma once

#include <bit>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
