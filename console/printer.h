// SPDX-License-Identifier: MIT
// The printer that the printer echo copies printed characters to.
#pragma once

#include <string_view>

namespace talvoran {

class Printer {
 public:
  enum class Status : unsigned char {
    ok,
    not_ready,    // not selected, or still busy when the wait for it is over
    write_fault,  // the printer signals an error
    out_of_paper,
    failed,  // no printer, or it refused to be opened or written
  };
  virtual ~Printer() = default;
  // Writes the bytes in order; a failure stops the writing and is reported.
  virtual Status write(std::string_view bytes) = 0;
};

}  // namespace talvoran
