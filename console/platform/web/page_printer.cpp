// SPDX-License-Identifier: MIT
#include "console/platform/web/page_printer.h"

#include "console/platform/web/host.h"

namespace talvoran {

Printer::Status PagePrinter::write(std::string_view bytes) {
  if (!bytes.empty()) talvoran_host_print(bytes.data(), static_cast<int>(bytes.size()));
  return Status::ok;
}

}  // namespace talvoran
