// A printer that takes every character and reports it printed.
#pragma once

#include "console/printer.h"

namespace talvoran {

class NullPrinter : public Printer {
 public:
  Status write(std::uint8_t) override { return Status::ok; }
};

}  // namespace talvoran
