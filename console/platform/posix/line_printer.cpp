// SPDX-License-Identifier: MIT
#include "console/platform/posix/line_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace talvoran {
namespace {

using Clock = std::chrono::steady_clock;
using Status = Printer::Status;

// A printer that takes no more bytes is waited for in one poll() until it
// takes them again, its status read again at least this often, so that
// paper running out during the wait is told soon.
constexpr std::chrono::milliseconds kStatusLook{250};
// The parallel port driver has no poll of its own: it always seems writable.
// Once a poll that said so is followed by a write that cannot go on, the
// waits are plain pauses of this length, the status read after each.
constexpr std::chrono::milliseconds kLook{20};

int milliseconds_up_to(Clock::duration left, std::chrono::milliseconds most) {
  return static_cast<int>(
      std::chrono::ceil<std::chrono::milliseconds>(std::min<Clock::duration>(left, most)).count());
}

}  // namespace

Status line_printer_status(int status_bits) {
  if (status_bits & LP_POUTPA) return Status::out_of_paper;
  if (!(status_bits & LP_PSELECD)) return Status::not_ready;
  if (!(status_bits & LP_PERRORP)) return Status::write_fault;  // the error line is active low
  return Status::ok;
}

int request_line_printer_status(int fd, int* bits) {
  return ::ioctl(fd, LPGETSTATUS, bits);
}

bool wait_until_writable(int fd, int timeout_ms) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, timeout_ms) > 0;
}

LinePrinter::LinePrinter(std::vector<std::string> paths, std::chrono::milliseconds busy_wait,
                         StatusRequest status_request, WritableWait writable_wait)
    : paths_(std::move(paths)),
      busy_wait_(busy_wait),
      status_request_(std::move(status_request)),
      writable_wait_(std::move(writable_wait)) {}

LinePrinter::~LinePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

bool LinePrinter::open_device() {
  if (!tried_) {
    tried_ = true;
    auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
    auto found = std::find_if(paths_.begin(), paths_.end(), exists);
    if (found != paths_.end())
      fd_ = ::open(found->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  return fd_ >= 0;
}

Status LinePrinter::device_status() {
  if (!answers_status_) return Status::ok;
  int bits = 0;
  if (status_request_(fd_, &bits) == 0) return line_printer_status(bits);
  // Not a line printer driver: written as it is. The kernel says so with
  // ENOTTY; an emulator that does not know the request, with ENOSYS.
  if (errno == ENOTTY || errno == ENOSYS) {
    answers_status_ = false;
    return Status::ok;
  }
  return Status::failed;
}

Status LinePrinter::write(std::string_view bytes) {
  if (!open_device()) return Status::failed;
  if (Status s = device_status(); s != Status::ok) return s;
  const auto deadline = Clock::now() + busy_wait_;
  bool said_writable = false;  // the last poll said the printer takes bytes
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      said_writable = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Status s = device_status(); s != Status::ok) return s;
      auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return Status::not_ready;  // still busy
      if (said_writable) polls_ = false;
      if (polls_) {
        said_writable = writable_wait_(fd_, milliseconds_up_to(left, kStatusLook));
      } else {
        ::poll(nullptr, 0, milliseconds_up_to(left, kLook));
      }
      continue;
    }
    // The driver refused the bytes: its status says why, if it can.
    Status s = device_status();
    return s != Status::ok ? s : Status::failed;
  }
  return Status::ok;
}

}  // namespace talvoran
