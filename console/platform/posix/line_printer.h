// SPDX-License-Identifier: MIT
// The printer of the echo: a Linux line printer device, the first that
// exists of /dev/usb/lp0 (a USB printer under the usblp driver) and /dev/lp0
// (a parallel port). It is opened at the first write, without blocking, and
// kept open for the run. Its state comes from the line printer status
// request, which both drivers answer; a device that does not answer it (a
// FIFO, a file put in its place) is written as it is. A printer that takes
// no more bytes is waited for busy_wait at most, in all, for one write, so a
// printer never hangs the run; the wait sleeps until the printer takes bytes
// again, its status read now and then.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/printer.h"

namespace talvoran {

// The line printer status request on a descriptor: 0 with the status byte in
// bits, or -1 with errno set, as ioctl(LPGETSTATUS) answers.
using StatusRequest = std::function<int(int fd, int* bits)>;
int request_line_printer_status(int fd, int* bits);

// Waits at most timeout_ms for a descriptor to take bytes: whether its driver
// says that it does, as poll() answers.
using WritableWait = std::function<bool(int fd, int timeout_ms)>;
bool wait_until_writable(int fd, int timeout_ms);

class LinePrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kBusyWait{5000};

  explicit LinePrinter(std::vector<std::string> paths = {"/dev/usb/lp0", "/dev/lp0"},
                       std::chrono::milliseconds busy_wait = kBusyWait,
                       StatusRequest status_request = request_line_printer_status,
                       WritableWait writable_wait = wait_until_writable);
  ~LinePrinter() override;
  LinePrinter(const LinePrinter&) = delete;
  LinePrinter& operator=(const LinePrinter&) = delete;

  Status write(std::string_view bytes) override;

 private:
  bool open_device();
  Status device_status();

  std::vector<std::string> paths_;
  std::chrono::milliseconds busy_wait_;
  StatusRequest status_request_;
  WritableWait writable_wait_;
  int fd_ = -1;
  bool tried_ = false;
  bool answers_status_ = true;
  bool polls_ = true;  // the driver's poll() tells when it takes bytes again
};

// What a line printer's status byte says: ok, or why it cannot print. Paper
// out comes first, since a printer without paper also reports itself not
// selected and in error.
Printer::Status line_printer_status(int status_bits);

}  // namespace talvoran
