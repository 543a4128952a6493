// SPDX-License-Identifier: MIT
// A redirected standard output: printed text as bytes.
#pragma once

#include <string_view>

namespace talvoran {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
};

}  // namespace talvoran
