// SPDX-License-Identifier: MIT
#include "console/platform/posix/stream_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "console/platform/byte_keys.h"
#include "console/platform/posix/fd_io.h"

namespace talvoran {

// A redirected file past 2 GiB is read and given back on 32-bit processors
// too (the build sets _FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) >= 8);

StreamInput::StreamInput(int fd, SignalEvents& signals) : fd_(fd), signals_(signals) {
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    start_offset_ = ::lseek(fd, 0, SEEK_CUR);
    regular_file_ = start_offset_ >= 0;
  }
  buffer_.resize(regular_file_ ? kFileChunk : kPipeChunk);
}

off_t StreamInput::offset_after(std::uint64_t keys_used) const {
  return regular_file_ ? start_offset_ + static_cast<off_t>(keys_used) : -1;
}

void StreamInput::give_back_unused(std::uint64_t keys_used) {
  if (regular_file_) ::lseek(fd_, offset_within_file(fd_, offset_after(keys_used)), SEEK_SET);
}

void StreamInput::take_chunk(std::vector<InputEvent>& events, std::size_t size) {
  ssize_t n = read_some(fd_, buffer_.data(), size);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n <= 0) {
    ended_ = true;
    events.push_back({InputEvent::Kind::end_of_input, {}});
    return;
  }
  append_byte_keys(events, buffer_.data(), static_cast<std::size_t>(n));
}

std::chrono::milliseconds StreamInput::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

// Waits at most timeout_ms (kNoDeadline: for as long as it takes) for the
// input (fd, or -1 for none) or a signal: which came first. The input comes
// with bytes or with its end to read.
StreamInput::Woken StreamInput::wait(int fd, int timeout_ms) {
  pollfd fds[2];
  nfds_t count = 0;
  if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  int wake = signals_.wake_fd();
  if (wake >= 0) fds[count++] = {wake, POLLIN, 0};
  // With nothing to watch, poll() still waits out the time: no loop spins;
  // with no time either, nothing could end the wait.
  if (count == 0 && timeout_ms < 0) return Woken::nothing;
  int ready = ::poll(fds, count, timeout_ms);
  if (ready < 0 && errno == EINTR) return Woken::signal;
  if (ready <= 0) return Woken::nothing;
  if (fd >= 0 && fds[0].revents != 0) return Woken::input;
  signals_.drain();
  return Woken::signal;
}

void StreamInput::read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) {
  // A signal leaves its flag at once: seeing it needs no system call, and
  // neither does a look that wants no keys and may not wait.
  if (signals_.take_break()) {
    events.push_back({InputEvent::Kind::break_key, {}});
    return;
  }
  bool read_input = want_keys && !ended_;
  if (!read_input && timeout_ms == 0) return;
  if (read_input && regular_file_) {
    // A file never keeps its reader waiting.
    take_chunk(events, buffer_.size());
    return;
  }
  wait_and_read(events, timeout_ms, read_input);
}

void StreamInput::wait_and_read(std::vector<InputEvent>& events, int timeout_ms, bool read_input) {
  using Clock = std::chrono::steady_clock;
  const bool forever = timeout_ms < 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    Woken woken = wait(read_input ? fd_ : -1,
                       forever ? kNoDeadline : static_cast<int>(std::max<decltype(left)>(left, 0)));
    if (signals_.take_break()) {
      events.push_back({InputEvent::Kind::break_key, {}});
      return;
    }
    if (woken == Woken::input) {
      take_chunk(events, buffer_.size());
      if (!events.empty()) return;
    }
    // A signal ends the wait for its answer (a window change repaints a
    // terminal that the output goes to).
    if (woken == Woken::signal || (woken == Woken::nothing && forever)) return;
    if (!forever && Clock::now() >= deadline) return;
  }
}

}  // namespace talvoran
