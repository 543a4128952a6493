// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "console/platform/fd_io.h"
#include "console/platform/null_display.h"
#include "console/platform/output_failure.h"
#include "console/platform/stream_input.h"
#include "console/platform/terminal_bell.h"
#include "console/platform/terminal_capabilities.h"
#include "console/platform/terminal_display.h"
#include "console/platform/terminal_input.h"

namespace talvoran {
namespace {

// Raw keys: no echo, no line editing, no signals from Ctrl+C, Ctrl+Z or
// Ctrl+\, no flow control (Ctrl+S and Ctrl+Q are keys), Enter as 13 apart
// from Ctrl+J as 10, eight bits; a read returns what has come without
// waiting. Output processing stays as it was.
termios raw_mode(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

// Keys typed at a terminal whose keyboard the run does not read must not
// garble the screen; Ctrl+C still raises SIGINT, the break.
termios quiet_mode(termios t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return t;
}

TerminalSize terminal_size(int fd, const TerminalCapabilities& caps) {
  TerminalSize size;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    size.rows = ws.ws_row;
    size.columns = ws.ws_col;
  } else if (caps.entry_rows > 0 && caps.entry_columns > 0) {
    size.rows = caps.entry_rows;
    size.columns = caps.entry_columns;
  }
  return size;
}

}  // namespace

PlatformSession::PlatformSession(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      input_console_(::isatty(input_fd) == 1),
      output_console_(::isatty(output_fd) == 1),
      output_(output_fd) {
  undo_.push_back([this] { output_.flush(); });

  TerminalCapabilities caps;
  if (output_console_) {
    caps = read_terminal_capabilities();
    hand_back_ = hand_back_bytes(caps);
  }

  TerminalHandBack hand_back;
  int termios_fd = input_console_ ? input_fd_ : output_console_ ? output_fd_ : -1;
  if (termios_fd >= 0 && ::tcgetattr(termios_fd, &hand_back.saved) == 0) {
    hand_back.termios_fd = termios_fd;
    hand_back.run = input_console_ ? raw_mode(hand_back.saved) : quiet_mode(hand_back.saved);
  }
  if (output_console_) {
    hand_back.output_fd = output_fd_;
    hand_back.bytes = hand_back_;
  }

  // Handlers first, so that every later step is covered on the ways out that
  // skip restore().
  signals_.install(hand_back);
  undo_.push_back([this] { signals_.uninstall(); });

  if (hand_back.termios_fd >= 0 &&
      ::tcsetattr(hand_back.termios_fd, TCSANOW, &hand_back.run) == 0) {
    undo_.push_back([fd = hand_back.termios_fd, saved = hand_back.saved] {
      ::tcsetattr(fd, TCSADRAIN, &saved);
    });
  }

  Charset charset =
      input_console_ || output_console_ ? Charset::of_environment() : Charset::ascii();
  if (output_console_) {
    auto terminal = std::make_unique<TerminalDisplay>(
        caps, charset,
        [fd = output_fd_](std::string_view bytes) {
          if (!write_all(fd, bytes)) end_on_output_failure(errno);
        },
        [fd = output_fd_, caps] { return terminal_size(fd, caps); });
    terminal->set_repaint_check([this] { return signals_.take_repaint(); });
    TerminalDisplay* shown = terminal.get();
    undo_.push_back([shown] { shown->hand_back(); });
    display_ = std::move(terminal);
  } else if (input_console_) {
    display_ = std::make_unique<TerminalBell>(
        input_fd_, read_terminal_capabilities().get(TermString::ring_bell));
  } else {
    display_ = std::make_unique<NullDisplay>();
  }

  if (input_console_) {
    keys_ = std::make_unique<TerminalInput>(input_fd_, signals_, kEscapeTimeoutMs, charset);
  } else {
    auto stream = std::make_unique<StreamInput>(input_fd_, signals_);
    stream_ = stream.get();
    keys_ = std::move(stream);
  }
}

void PlatformSession::follow_keys_used(const KeyCount& keys_used) {
  if (stream_ && stream_->offset_after(0) >= 0)
    ProcessSignals::follow_input(input_fd_, stream_->offset_after(0), &keys_used);
}

PlatformSession::~PlatformSession() {
  restore();
}

void PlatformSession::restore() {
  while (!undo_.empty()) {
    auto step = std::move(undo_.back());
    undo_.pop_back();
    step();
  }
}

}  // namespace talvoran
