// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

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
// The constructor takes the steps one by one.
struct PlatformSession::State {
  State(int input_fd, int output_fd, UndoSteps& undo);

  // Which streams are terminals, and what the output's terminal can do.
  void find_streams();
  // What a way out must put back, worked out before anything is changed:
  // the terminal's settings and the bytes that hand the screen back.
  void plan_hand_back();
  // Handlers first, so that every later step is covered on the ways out that
  // skip restore().
  void install_handlers();
  void take_terminal();
  // Keys before the display: the terminal is asked how its cursor looks, so
  // that the run hands it back so, and it answers in the keys.
  void build_key_source();
  void build_display();
  int write_output(std::string_view bytes);

  UndoSteps& undo_;
  int input_fd_, output_fd_;
  bool input_console_ = false, output_console_ = false;
  bool output_terminal_ = false;  // a terminal, able to place the cursor or not
  // Standard output is the file of standard input (prog <>f >&0): it is
  // written from here on, after the input's end, and never over the input.
  off_t output_at_ = -1;
  TerminalCapabilities caps_;
  TerminalHandBack hand_back_plan_;
  std::unique_ptr<TerminalBell> bell_;  // the keyboard's terminal, when the output goes elsewhere
  Charset charset_ = Charset::ascii();
  ProcessSignals signals_;
  StdoutSink output_;
  LinePrinter printer_;
  std::unique_ptr<KeySource> keys_;
  StreamInput* stream_ = nullptr;             // keys_, when the input is redirected
  const TerminalReplies* replies_ = nullptr;  // what the terminal answered, when it was asked
  std::unique_ptr<Display> display_;
  std::string hand_back_;  // the display's hand back, for the signal handlers
};

PlatformSession::State::State(int input_fd, int output_fd, UndoSteps& undo)
    : undo_(undo),
      input_fd_(input_fd),
      output_fd_(output_fd),
      output_([this](std::string_view bytes) { return write_output(bytes); }) {
  undo_.push([this] { output_.close_line(); });
  find_streams();
  plan_hand_back();
  install_handlers();
  take_terminal();
  build_key_source();
  build_display();
  // Undone first: the signals leave the terminal alone once it is handed back.
  undo_.push([] { ProcessSignals::handing_back(); });
}

void PlatformSession::State::find_streams() {
  input_console_ = ::isatty(input_fd_) == 1;
  output_terminal_ = output_console_ = ::isatty(output_fd_) == 1;
  // A terminal that cannot place the cursor (TERM=dumb) gets no control
  // string at all: it is written as a redirected output is, in lines, but
  // an edit shows as the line anew and the run ends at a line's start.
  if (output_terminal_) {
    caps_ = read_terminal_capabilities();
    output_console_ = caps_.addressable;
    if (!output_console_) output_.write_lines_anew(caps_.get(TermString::to_column_1));
  }
  if (input_console_ || output_terminal_) charset_ = Charset::of_environment();
  struct stat in, out;
  int flags = ::fcntl(output_fd_, F_GETFL);
  if (::fstat(input_fd_, &in) == 0 && ::fstat(output_fd_, &out) == 0 && S_ISREG(in.st_mode) &&
      in.st_dev == out.st_dev && in.st_ino == out.st_ino && flags >= 0 && !(flags & O_APPEND))
    output_at_ = in.st_size;
}

int PlatformSession::State::write_output(std::string_view bytes) {
  if (hand_back_plan_.line_fd >= 0 && !bytes.empty())
    ProcessSignals::line_open(bytes.back() != '\n');
  if (output_at_ < 0) return write_or_error(output_fd_, bytes);
  if (!write_all_at(output_fd_, bytes, output_at_)) return errno;
  output_at_ += static_cast<off_t>(bytes.size());
  return 0;
}

void PlatformSession::State::plan_hand_back() {
  if (output_console_) hand_back_ = hand_back_bytes(caps_);
  TerminalHandBack& plan = hand_back_plan_;
  int termios_fd = input_console_ ? input_fd_ : output_terminal_ ? output_fd_ : -1;
  if (termios_fd >= 0 && ::tcgetattr(termios_fd, &plan.saved) == 0) {
    plan.termios_fd = termios_fd;
    plan.run = input_console_ ? raw_mode(plan.saved) : quiet_mode(plan.saved);
  }
  if (output_console_) {
    plan.output_fd = output_fd_;
    plan.bytes = hand_back_;
  }
  if (output_terminal_ && !output_console_) plan.line_fd = output_fd_;
  // Keys from the terminal while the output goes elsewhere: the bell and
  // keypad transmit mode go to the keyboard's terminal.
  if (input_console_ && !output_console_) {
    TerminalCapabilities keyboard = output_terminal_ ? caps_ : read_terminal_capabilities();
    bell_ = std::make_unique<TerminalBell>(input_fd_, keyboard.get(TermString::ring_bell),
                                           keyboard.get(TermString::keypad_on),
                                           keyboard.get(TermString::keypad_off));
    if (bell_->fd() >= 0 && keyboard.has(TermString::keypad_on)) {
      hand_back_ = keyboard.get(TermString::keypad_off);
      plan.output_fd = bell_->fd();
      plan.bytes = hand_back_;
    }
  }
}

void PlatformSession::State::install_handlers() {
  signals_.install(hand_back_plan_);
  undo_.push([this] { signals_.uninstall(); });
}

void PlatformSession::State::take_terminal() {
  const TerminalHandBack& plan = hand_back_plan_;
  if (plan.termios_fd >= 0 && ::tcsetattr(plan.termios_fd, TCSANOW, &plan.run) == 0) {
    undo_.push([fd = plan.termios_fd, saved = plan.saved] { ::tcsetattr(fd, TCSADRAIN, &saved); });
  }
}

void PlatformSession::State::build_display() {
  if (output_console_) {
    auto terminal = std::make_unique<TerminalDisplay>(
        caps_, charset_,
        [fd = output_fd_](std::string_view bytes) {
          if (!write_all(fd, bytes)) end_on_output_failure(errno);
        },
        [fd = output_fd_, caps = caps_] { return terminal_size(fd, caps); });
    terminal->set_repaint_check([this] { return signals_.take_repaint(); });
    terminal->set_replies(replies_);
    TerminalDisplay* shown = terminal.get();
    undo_.push([shown] { shown->hand_back(); });
    display_ = std::move(terminal);
  } else if (bell_) {
    bell_->set_restart_check([this] { return signals_.take_repaint(); });
    bell_->start();
    TerminalBell* keyboard = bell_.get();
    undo_.push([keyboard] { keyboard->hand_back(); });
    display_ = std::move(bell_);
  } else {
    display_ = std::make_unique<NullDisplay>();
  }
}

void PlatformSession::State::build_key_source() {
  if (input_console_) {
    auto terminal =
        std::make_unique<TerminalInput>(input_fd_, signals_, kEscapeTimeoutMs, charset_);
    if (output_console_ && same_terminal(input_fd_, output_fd_)) {
      terminal->ask(output_fd_, terminal_queries(caps_), kAnswerWait);
      replies_ = &terminal->replies();
      hand_back_ = hand_back_bytes(caps_, replies_);
      signals_.replace_hand_back(hand_back_);
    }
    keys_ = std::move(terminal);
  } else {
    auto stream = std::make_unique<StreamInput>(input_fd_, signals_);
    stream_ = stream.get();
    keys_ = std::move(stream);
  }
}

PlatformSession::PlatformSession(int input_fd, int output_fd)
    : state_(std::make_unique<State>(input_fd, output_fd, undo_)),
      input_console_(state_->input_console_),
      output_console_(state_->output_console_) {
  devices_.emplace(Devices{*state_->display_, *state_->keys_, state_->output_, state_->printer_});
}

PlatformSession::~PlatformSession() {
  restore();
}

void PlatformSession::follow_keys_used(const KeyCount& keys_used) {
  StreamInput* stream = state_->stream_;
  if (stream && stream->offset_after(0) >= 0)
    ProcessSignals::follow_input(state_->input_fd_, stream->offset_after(0), &keys_used);
}

}  // namespace talvoran
