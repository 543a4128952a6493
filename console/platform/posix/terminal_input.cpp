// SPDX-License-Identifier: MIT
#include "console/platform/posix/terminal_input.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "console/platform/posix/fd_io.h"

namespace talvoran {

std::chrono::milliseconds TerminalInput::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

void TerminalInput::ask(int output_fd, std::string_view questions,
                        std::chrono::milliseconds limit) {
  if (questions.empty() || !write_all(output_fd, questions)) return;
  const auto deadline = Clock::now() + limit;
  while (!decoder_.replies().settled && !hung_up_) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return;
    pollfd fd{fd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    char buffer[256];
    ssize_t n = read_some(fd_, buffer, sizeof buffer);
    if (n <= 0) return;  // read() tells a hang-up when the run asks for keys
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    last_byte_ = Clock::now();
  }
}

void TerminalInput::read(std::vector<InputEvent>& events, int timeout_ms, bool /*want_keys*/) {
  const auto first = events.size();
  const bool forever = timeout_ms < 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  bool signalled = false;
  for (bool polled = false;; polled = true) {
    if (signals_.take_break()) events.push_back({InputEvent::Kind::break_key, {}});
    if (decoder_.holding() && Clock::now() - last_byte_ >= escape_timeout_) decoder_.timeout();
    InputEvent event;
    while (decoder_.next(event) == KeyDecoder::Result::event) events.push_back(event);
    if (events.size() > first || signalled) return;

    // The wait ends at the caller's deadline, if it has one, or sooner when
    // the decoder holds the start of a sequence and must learn whether more
    // bytes follow it.
    auto now = Clock::now();
    bool timed = !forever || decoder_.holding();
    auto until = forever ? Clock::time_point::max() : deadline;
    if (decoder_.holding()) until = std::min(until, last_byte_ + escape_timeout_);
    if (polled && timed && until <= now) {
      if (decoder_.holding() && now - last_byte_ >= escape_timeout_) continue;
      return;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (!hung_up_) fds[count++] = {fd_, POLLIN, 0};
    int wake = signals_.wake_fd();
    if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
    if (count == 0 && !timed) return;  // nothing could end the wait
    auto wait = !timed        ? -1
                : until > now ? std::chrono::ceil<std::chrono::milliseconds>(until - now).count()
                              : 0;
    int ready = ::poll(fds, count, static_cast<int>(wait));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (wake >= 0 && fds[count - 1].revents != 0) {
      signals_.drain();
      signalled = true;
    }
    if (!hung_up_ && fds[0].revents != 0) {
      char buffer[256];
      short revents = fds[0].revents;
      ssize_t n = (revents & POLLIN) ? read_some(fd_, buffer, sizeof buffer) : 0;
      // A read of nothing is no hang-up by itself: another reader of the
      // terminal (a job of the shell) took the bytes first, or set it to
      // lines and sent an end of file. Only the terminal's own word ends
      // the keys: POLLHUP, or a failing read (EIO).
      bool gone = n < 0 ? errno != EAGAIN : n == 0 && (revents & (POLLHUP | POLLERR | POLLNVAL));
      if (n > 0) {
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        last_byte_ = Clock::now();
      } else if (gone) {
        hung_up_ = true;
        events.push_back({InputEvent::Kind::end_of_input, {}});
      }
    }
  }
}

}  // namespace talvoran
