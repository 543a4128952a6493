/*
 * Each read waits in poll for bytes, a break or the deadline; a wake-up or an interrupted call
 * sends the loop round to check for a break, then wait out what is left.
 */
#include "console/platform/stream_input.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "console/platform/fd_io.h"

namespace talvoran {

void StreamInput::read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (signals_.take_break()) {
      events.push_back({InputEvent::Kind::break_key, {}});
      return;
    }
    // Input that is unwanted or ended stays out of the poll, where its readiness would cut the
    // wait short.
    bool read_input = want_keys && !ended_;
    pollfd fds[2];
    nfds_t count = 0;
    if (read_input) fds[count++] = {fd_, POLLIN, 0};
    int wake = signals_.wake_fd();
    if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
    // Rounded up: 0.4 ms left waits 1 ms, where 0 would return before the deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int ready = ::poll(fds, count, static_cast<int>(std::max<decltype(left)>(left, 0)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (ready == 0) return;
    if (wake >= 0 && fds[count - 1].revents != 0) signals_.drain();
    // A pipe whose writer has closed may show POLLHUP without POLLIN; reading it gives 0, the end.
    if (read_input && fds[0].revents != 0) {
      char buffer[kChunk];
      ssize_t n = read_some(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EAGAIN) continue;
      if (n <= 0) {
        ended_ = true;
        events.push_back({InputEvent::Kind::end_of_input, {}});
        return;
      }
      for (ssize_t i = 0; i < n; ++i)
        events.push_back(
            {InputEvent::Kind::key, character_key(static_cast<std::uint8_t>(buffer[i]))});
      return;
    }
  }
}

}  // namespace talvoran
