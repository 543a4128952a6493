// SPDX-License-Identifier: MIT
#include "console/platform/web/host_stream_input.h"

#include <cmath>

#include "console/platform/byte_keys.h"
#include "console/platform/web/host.h"

namespace talvoran {

const volatile std::sig_atomic_t HostStreamInput::never_ = 0;

std::chrono::milliseconds HostStreamInput::now() const {
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::floor(talvoran_host_now())));
}

void HostStreamInput::read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) {
  if (!want_keys || ended_) {
    // Nothing can come but the input's bytes: a wait with a deadline sleeps
    // it out, one without would never end and returns.
    if (timeout_ms > 0) talvoran_host_wait(timeout_ms);
    return;
  }
  int n = talvoran_host_read_input(buffer_.data(), static_cast<int>(buffer_.size()));
  if (n <= 0) {
    // An input that cannot be read has ended as surely as one that is used
    // up.
    ended_ = true;
    events.push_back({InputEvent::Kind::end_of_input, {}});
    return;
  }
  append_byte_keys(events, buffer_.data(), static_cast<std::size_t>(n));
}

}  // namespace talvoran
