// SPDX-License-Identifier: MIT
#include "console/platform/posix/terminal_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include "console/platform/posix/fd_io.h"

namespace talvoran {

TerminalBell::TerminalBell(int keyboard_fd, std::string bell) : bell_(std::move(bell)) {
  // The keyboard may be open for reading only: the terminal is opened again
  // by name for the bell, without blocking, so that a terminal that stops
  // reading cannot hold the run up for long.
  if (const char* name = ::ttyname(keyboard_fd))
    fd_ = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  own_fd_ = fd_ >= 0;
  if (!own_fd_ && (::fcntl(keyboard_fd, F_GETFL) & O_ACCMODE) == O_RDWR) fd_ = keyboard_fd;
}

TerminalBell::~TerminalBell() {
  if (own_fd_) ::close(fd_);
}

void TerminalBell::update(const ScreenState& screen) {
  std::string out;
  for (; bells_ != screen.bells; ++bells_) out += bell_;
  if (fd_ >= 0 && !out.empty()) write_all(fd_, out);
}

}  // namespace talvoran
