// SPDX-License-Identifier: MIT
#include "console/printer_echo.h"

#include <string>

#include "console/run_error.h"

namespace talvoran {

void copy_to_printer(Console& c, std::string_view bytes) {
  if (bytes.empty() || !echo_on(c)) return;
  Printer::Status status = c.devices.printer.write(bytes);
  // The error ends the run; its report is written another way and never
  // reaches the printer.
  switch (status) {
    case Printer::Status::ok:
      return;
    case Printer::Status::not_ready:
      raise_error(error::kDeviceTimeout);
    case Printer::Status::write_fault:
      raise_error(error::kDeviceFault);
    case Printer::Status::out_of_paper:
      raise_error(error::kOutOfPaper);
    default:
      raise_error(error::kDeviceIoError);
  }
}

EchoedLine::EchoedLine(Console& c) : c_(c), start_column_(c.screen.column) {
  c_.echo_held = true;
}

EchoedLine::~EchoedLine() {
  c_.echo_held = false;
}

void EchoedLine::copy(std::string_view line) {
  c_.echo_held = false;
  if (!echo_on(c_)) return;
  // A redirected output does not wrap, and its screen cursor does not move.
  if (!c_.output_is_console) return copy_to_printer(c_, line);
  std::string bytes;
  int column = start_column_;
  for (char ch : line) {
    if (column == kPendingWrapColumn) {
      bytes += "\r\n";
      column = 1;
    }
    bytes.push_back(ch);
    ++column;
  }
  copy_to_printer(c_, bytes);
}

}  // namespace talvoran
