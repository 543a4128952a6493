// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/platform/null_display.h"
#include "console/platform/output_failure.h"
#include "console/platform/posix/fd_io.h"
#include "console/platform/posix/line_printer.h"
#include "console/platform/posix/process_signals.h"
#include "console/platform/posix/stream_input.h"
#include "console/platform/posix/terminal_bell.h"
#include "console/platform/posix/terminal_input.h"
#include "console/platform/stdout_sink.h"
#include "console/platform/terminal_capabilities.h"
#include "console/platform/terminal_display.h"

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

// Whether two descriptors are the same terminal, so that what one is asked
// is answered on the other.
bool same_terminal(int a, int b) {
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) &&
         S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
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

// Everything the session holds on this system; members in the order they
// are set up, so that they go in the reverse order after the undo steps.
struct PlatformSession::State {
  State(int input_fd, int output_fd);
  void restore();

  int input_fd_, output_fd_;
  bool input_console_, output_console_;
  std::vector<std::function<void()>> undo_;
  ProcessSignals signals_;
  StdoutSink output_;
  LinePrinter printer_;
  std::unique_ptr<KeySource> keys_;
  StreamInput* stream_ = nullptr;  // keys_, when the input is redirected
  std::unique_ptr<Display> display_;
  std::string hand_back_;  // the display's hand back, for the signal handlers
};

PlatformSession::State::State(int input_fd, int output_fd)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      input_console_(::isatty(input_fd) == 1),
      output_console_(::isatty(output_fd) == 1),
      output_([output_fd](std::string_view bytes) { return write_or_error(output_fd, bytes); }) {
  undo_.push_back([this] { output_.close_line(); });

  // A terminal that cannot place the cursor (TERM=dumb) gets no control
  // string at all: it is written as a redirected output is, in lines, but
  // an edit shows as the line anew and the run ends at a line's start.
  bool output_terminal = output_console_;
  TerminalCapabilities caps;
  if (output_terminal) {
    caps = read_terminal_capabilities();
    output_console_ = caps.addressable;
    if (output_console_) hand_back_ = hand_back_bytes(caps);
    if (!output_console_) output_.write_lines_anew(caps.get(TermString::to_column_1));
  }

  TerminalHandBack hand_back;
  int termios_fd = input_console_ ? input_fd_ : output_terminal ? output_fd_ : -1;
  if (termios_fd >= 0 && ::tcgetattr(termios_fd, &hand_back.saved) == 0) {
    hand_back.termios_fd = termios_fd;
    hand_back.run = input_console_ ? raw_mode(hand_back.saved) : quiet_mode(hand_back.saved);
  }
  if (output_console_) {
    hand_back.output_fd = output_fd_;
    hand_back.bytes = hand_back_;
  }
  // Keys from the terminal while the output goes elsewhere: the bell and
  // keypad transmit mode go to the keyboard's terminal.
  std::unique_ptr<TerminalBell> bell;
  if (input_console_ && !output_console_) {
    TerminalCapabilities keyboard = output_terminal ? caps : read_terminal_capabilities();
    bell = std::make_unique<TerminalBell>(input_fd_, keyboard.get(TermString::ring_bell),
                                          keyboard.get(TermString::keypad_on),
                                          keyboard.get(TermString::keypad_off));
    if (bell->fd() >= 0 && keyboard.has(TermString::keypad_on)) {
      hand_back_ = keyboard.get(TermString::keypad_off);
      hand_back.output_fd = bell->fd();
      hand_back.bytes = hand_back_;
    }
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
      input_console_ || output_terminal ? Charset::of_environment() : Charset::ascii();
  // Keys before the display: the terminal is asked how its cursor looks, so
  // that the run hands it back so, and answers in the keys.
  const TerminalReplies* replies = nullptr;
  if (input_console_) {
    auto terminal = std::make_unique<TerminalInput>(input_fd_, signals_, kEscapeTimeoutMs, charset);
    if (output_console_ && same_terminal(input_fd_, output_fd_)) {
      terminal->ask(output_fd_, terminal_queries(caps), kAnswerWait);
      replies = &terminal->replies();
      hand_back_ = hand_back_bytes(caps, replies);
      signals_.replace_hand_back(hand_back_);
    }
    keys_ = std::move(terminal);
  } else {
    auto stream = std::make_unique<StreamInput>(input_fd_, signals_);
    stream_ = stream.get();
    keys_ = std::move(stream);
  }

  if (output_console_) {
    auto terminal = std::make_unique<TerminalDisplay>(
        caps, charset,
        [fd = output_fd_](std::string_view bytes) {
          if (!write_all(fd, bytes)) end_on_output_failure(errno);
        },
        [fd = output_fd_, caps] { return terminal_size(fd, caps); });
    terminal->set_repaint_check([this] { return signals_.take_repaint(); });
    terminal->set_replies(replies);
    TerminalDisplay* shown = terminal.get();
    undo_.push_back([shown] { shown->hand_back(); });
    display_ = std::move(terminal);
  } else if (bell) {
    bell->set_restart_check([this] { return signals_.take_repaint(); });
    bell->start();
    TerminalBell* keyboard = bell.get();
    undo_.push_back([keyboard] { keyboard->hand_back(); });
    display_ = std::move(bell);
  } else {
    display_ = std::make_unique<NullDisplay>();
  }
}

void PlatformSession::State::restore() {
  while (!undo_.empty()) {
    auto step = std::move(undo_.back());
    undo_.pop_back();
    step();
  }
}

PlatformSession::PlatformSession(int input_fd, int output_fd)
    : state_(std::make_unique<State>(input_fd, output_fd)) {}

PlatformSession::~PlatformSession() {
  restore();
}

bool PlatformSession::input_is_console() const {
  return state_->input_console_;
}

bool PlatformSession::output_is_console() const {
  return state_->output_console_;
}

Devices PlatformSession::devices() {
  return {*state_->display_, *state_->keys_, state_->output_, state_->printer_};
}

void PlatformSession::restore() {
  state_->restore();
}

void PlatformSession::follow_keys_used(const KeyCount& keys_used) {
  StreamInput* stream = state_->stream_;
  if (stream && stream->offset_after(0) >= 0)
    ProcessSignals::follow_input(state_->input_fd_, stream->offset_after(0), &keys_used);
}

}  // namespace talvoran
