// A printer that takes every character and reports it printed.
#pragma once

#include "console/printer.h"

namespace talvoran {

class NullPrinter : public Printer {
 public:
  Status write(std::string_view) override { return Status::ok; }
};

}  // namespace talvoran
