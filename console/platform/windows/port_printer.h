// SPDX-License-Identifier: MIT
// The printer of the echo on Windows: the first USB printer class device
// (the usbprint driver) or else the first parallel port (LPT1), written
// directly rather than through the spooler, so that the printer's state is
// known as each character goes. It is opened at the first write and kept
// open for the run. Before writing, and whenever the printer takes no more
// bytes, the port's status request says its state: a USB printer's status
// byte (the lines of a parallel port, which its class reports), the
// parallel port driver's status; a port that answers none (LPT1 redirected
// to a share) is written as it is, and the reason a write is refused tells
// the rest. A printer that takes no more bytes is waited for busy_wait at
// most, in all, for one write, so a printer never hangs the run. The ports
// are behind an interface, and everything else here touches no system, so
// every system's tests check it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "console/printer.h"

namespace talvoran {

class PrinterPort {
 public:
  enum class State : unsigned char {
    ready,
    busy,  // it takes no bytes for now
    not_ready,
    write_fault,
    out_of_paper,
    failed,     // the status request itself failed
    unanswered  // the port has no status request
  };
  virtual ~PrinterPort() = default;
  virtual State state() = 0;
  // Writes some of the bytes, waiting at most `wait` for the printer to
  // take them: how many it took (0: none in that time), or -1 when the port
  // refused them, for the reason write_failure() gives.
  virtual long write(std::string_view bytes, std::chrono::milliseconds wait) = 0;
  virtual State write_failure() const = 0;
};

using PortOpener = std::function<std::unique_ptr<PrinterPort>()>;
// The first printer port there is, opened; nullptr when there is none, or
// it cannot be opened.
std::unique_ptr<PrinterPort> open_printer_port();

class PortPrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kBusyWait{5000};

  explicit PortPrinter(PortOpener open = open_printer_port,
                       std::chrono::milliseconds busy_wait = kBusyWait);

  Status write(std::string_view bytes) override;

 private:
  PortOpener open_;
  std::chrono::milliseconds busy_wait_;
  std::unique_ptr<PrinterPort> port_;
  bool tried_ = false;
};

// The state in a USB printer's status byte: paper empty 0x20, selected 0x10,
// not in error 0x08. Paper out comes first, since a printer without paper
// also reports itself not selected and in error.
PrinterPort::State usb_printer_state(std::uint8_t status);
// The state in the parallel port driver's status: paper empty 0x04, off
// line 0x08, power off 0x10, not connected 0x20, busy 0x40.
PrinterPort::State parallel_port_state(std::uint32_t status);
// The state a refused write's system error stands for: not ready, out of
// paper and write fault have errors of their own.
PrinterPort::State write_error_state(std::uint32_t error);

}  // namespace talvoran
