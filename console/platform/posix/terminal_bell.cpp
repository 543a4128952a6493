// SPDX-License-Identifier: MIT
#include "console/platform/posix/terminal_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include "console/platform/posix/fd_io.h"

namespace talvoran {

TerminalBell::TerminalBell(int keyboard_fd, std::string bell, std::string keypad_on,
                           std::string keypad_off)
    : bell_(std::move(bell)), keypad_on_(std::move(keypad_on)), keypad_off_(std::move(keypad_off)) {
  // The keyboard may be open for reading only: the terminal is opened again
  // by name for the bell, without blocking, so that a terminal that stops
  // reading cannot hold the run up for long.
  if (const char* name = ::ttyname(keyboard_fd))
    fd_ = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  own_fd_ = fd_ >= 0;
  if (!own_fd_ && (::fcntl(keyboard_fd, F_GETFL) & O_ACCMODE) == O_RDWR) fd_ = keyboard_fd;
}

TerminalBell::~TerminalBell() {
  hand_back();
  if (own_fd_) ::close(fd_);
}

void TerminalBell::start() {
  if (fd_ >= 0 && !keypad_on_.empty()) started_ = write_all(fd_, keypad_on_);
}

void TerminalBell::hand_back() {
  if (started_ && fd_ >= 0) write_all(fd_, keypad_off_);
  started_ = false;
}

void TerminalBell::update(const ScreenState& screen) {
  if (restart_check_ && restart_check_()) start();
  std::string out;
  for (; bells_ != screen.bells; ++bells_) out += bell_;
  if (fd_ >= 0 && !out.empty()) write_all(fd_, out);
}

}  // namespace talvoran
