// SPDX-License-Identifier: MIT
#include "console/platform/posix/terminal_input.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "console/platform/posix/fd_io.h"

namespace talvoran {

void TerminalInput::read(std::vector<InputEvent>& events, int timeout_ms, bool /*want_keys*/) {
  const auto first = events.size();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (bool polled = false;; polled = true) {
    if (signals_.take_break()) events.push_back({InputEvent::Kind::break_key, {}});
    if (decoder_.holding() && Clock::now() - last_byte_ >= escape_timeout_) decoder_.timeout();
    InputEvent event;
    while (decoder_.next(event) == KeyDecoder::Result::event) events.push_back(event);
    if (events.size() > first) return;

    auto now = Clock::now();
    auto until = deadline;
    if (decoder_.holding()) until = std::min(until, last_byte_ + escape_timeout_);
    if (polled && until <= now) {
      if (decoder_.holding() && now - last_byte_ >= escape_timeout_) continue;
      return;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (!hung_up_) fds[count++] = {fd_, POLLIN, 0};
    int wake = signals_.wake_fd();
    if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
    auto wait = until > now ? std::chrono::ceil<std::chrono::milliseconds>(until - now).count() : 0;
    int ready = ::poll(fds, count, static_cast<int>(wait));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (wake >= 0 && fds[count - 1].revents != 0) signals_.drain();
    if (!hung_up_ && fds[0].revents != 0) {
      char buffer[256];
      ssize_t n = (fds[0].revents & POLLIN) ? read_some(fd_, buffer, sizeof buffer) : 0;
      if (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        last_byte_ = Clock::now();
      } else if (n == 0 || errno != EAGAIN) {
        // The terminal has gone: no more keys will come.
        hung_up_ = true;
        events.push_back({InputEvent::Kind::end_of_input, {}});
      }
    }
  }
}

}  // namespace talvoran
