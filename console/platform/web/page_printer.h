// SPDX-License-Identifier: MIT
// The printer of a page: there is none, so the page keeps what the printer
// echo prints and offers it to be saved as a file. It never fails.
#pragma once

#include <string_view>

#include "console/printer.h"

namespace talvoran {

class PagePrinter : public Printer {
 public:
  Status write(std::string_view bytes) override;
};

}  // namespace talvoran
