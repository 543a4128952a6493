// SPDX-License-Identifier: MIT
// Keys from the terminal's keyboard in raw mode: the bytes of fd are decoded
// as they arrive (a lone Esc is told from a sequence by a short wait without
// more bytes), and a SIGINT is reported as the break key. The terminal is
// read whatever the console's queue holds, so that the break and pause keys
// are seen at once.
#pragma once

#include <chrono>

#include "console/key_source.h"
#include "console/platform/key_decoder.h"
#include "console/platform/posix/signal_events.h"

namespace talvoran {

inline constexpr int kEscapeTimeoutMs = 40;
// How long the run waits at its start for the terminal's answers.
inline constexpr std::chrono::milliseconds kAnswerWait{250};

class TerminalInput : public KeySource {
 public:
  TerminalInput(int fd, SignalEvents& signals, int escape_timeout_ms = kEscapeTimeoutMs,
                const Charset& charset = Charset::utf8())
      : fd_(fd), signals_(signals), escape_timeout_(escape_timeout_ms), decoder_(charset) {}
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;

  // Writes the questions to the terminal (on output_fd, the same terminal)
  // and reads its answers until the last has come or `limit` has passed;
  // keys typed meanwhile wait for read(). Answers that come later are still
  // taken in as they come.
  void ask(int output_fd, std::string_view questions, std::chrono::milliseconds limit);
  const TerminalReplies& replies() const { return decoder_.replies(); }

 private:
  using Clock = std::chrono::steady_clock;

  int fd_;
  SignalEvents& signals_;
  std::chrono::milliseconds escape_timeout_;
  KeyDecoder decoder_;
  Clock::time_point last_byte_{};
  bool hung_up_ = false;
};

}  // namespace talvoran
