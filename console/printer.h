// The printer that the printer echo copies printed characters to.
#pragma once

#include <cstdint>

namespace talvoran {

class Printer {
 public:
  enum class Status : unsigned char { ok, not_ready, write_fault, out_of_paper, failed };
  virtual ~Printer() = default;
  virtual Status write(std::uint8_t byte) = 0;
};

}  // namespace talvoran
