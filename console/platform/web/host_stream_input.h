// SPDX-License-Identifier: MIT
// Keys from the bytes of the host's input (a file or a pipe under node, the
// bytes a page's script hands in): each byte a character key, no special
// keys, the end reported once. The input is read only while the console
// wants keys. Nothing can break into such a run: there are no signals here,
// and what the run has read and not used is not given back.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <vector>

#include "console/key_source.h"

namespace talvoran {

class HostStreamInput : public KeySource {
 public:
  static constexpr std::size_t kChunk = 4096;

  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;
  // Nothing but its bytes can come from it: a look that wants none has
  // nothing to report.
  const volatile std::sig_atomic_t* quiet_unless() const override { return &never_; }

 private:
  static const volatile std::sig_atomic_t never_;
  bool ended_ = false;
  std::array<char, kChunk> buffer_{};
};

}  // namespace talvoran
