// SPDX-License-Identifier: MIT
#include "console/platform/posix/process_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "console/platform/posix/fd_io.h"

namespace talvoran {
namespace {

// Everything a handler touches.
volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_repaint = 0;
// The run hands the terminal back: from then on no handler touches it.
volatile sig_atomic_t g_handed_back = 0;
volatile sig_atomic_t g_line_open = 0;
int g_pipe[2] = {-1, -1};
TerminalHandBack g_terminal;
// The hand back whole, however long the terminal's strings are: a copy of
// its own size, made before the handlers are installed and freed after
// they are gone.
char* g_bytes = nullptr;
std::size_t g_bytes_size = 0;
struct sigaction g_stop_action;
int g_input_fd = -1;
off_t g_input_start = 0;
const KeyCount* g_keys_used = nullptr;

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,
                                 SIGFPE,  SIGILL,  SIGSYS,  SIGTRAP,   SIGXCPU, SIGXFSZ,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
constexpr int kFlagSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP, SIGPIPE};

struct SavedAction {
  int signal;
  struct sigaction action;
};
SavedAction g_saved[std::size(kFatalSignals) + std::size(kFlagSignals)];
std::size_t g_saved_count = 0;

void wake() {
  if (g_pipe[1] >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  }
}

// A terminal that takes no output (a stalled link, a stopped emulator) must
// not hold up a way out for long: the descriptor is non-blocking for the
// moment of the write, a terminal that is full is waited for at most
// kHandBackWaitMs in all, and what does not fit by then is dropped (the
// bytes most needed come first). TCSANOW does not wait for the output to
// drain either.
constexpr int kHandBackWaitMs = 1000;

long milliseconds_now() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void hand_terminal_back() {
  int fd = g_terminal.output_fd;
  int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
  if (flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) {
    const char* p = g_bytes;
    std::size_t left = g_bytes_size;
    const long deadline = milliseconds_now() + kHandBackWaitMs;
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n > 0) {
        p += n;
        left -= static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        long wait = deadline - milliseconds_now();
        pollfd out{fd, POLLOUT, 0};
        if (wait <= 0 || ::poll(&out, 1, static_cast<int>(wait)) == 0) break;
      } else {
        break;
      }
    }
    ::fcntl(fd, F_SETFL, flags);
  }
  if (g_terminal.termios_fd >= 0) ::tcsetattr(g_terminal.termios_fd, TCSANOW, &g_terminal.saved);
}

void give_input_back() {
  if (g_input_fd >= 0 && g_keys_used) {
    off_t used = g_input_start + static_cast<off_t>(g_keys_used->value_in_handler());
    ::lseek(g_input_fd, offset_within_file(g_input_fd, used), SEEK_SET);
  }
}

void enter_run_mode() {
  if (g_terminal.termios_fd >= 0) ::tcsetattr(g_terminal.termios_fd, TCSANOW, &g_terminal.run);
}

void on_break(int) {
  if (g_handed_back) return;
  int saved_errno = errno;
  g_break = 1;
  wake();
  errno = saved_errno;
}

void on_repaint(int) {
  int saved_errno = errno;
  g_repaint = 1;
  wake();
  errno = saved_errno;
}

void on_continue(int) {
  if (g_handed_back) return;
  int saved_errno = errno;
  enter_run_mode();
  g_repaint = 1;
  wake();
  errno = saved_errno;
}

// Once the run has handed the terminal back, a stop is only a stop.
void on_stop(int) {
  int saved_errno = errno;
  bool handed_back = g_handed_back;
  if (!handed_back) hand_terminal_back();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, &old);
  ::raise(SIGTSTP);  // the process stands still here until SIGCONT
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  ::sigaction(SIGTSTP, &g_stop_action, nullptr);
  if (!handed_back && !g_handed_back) {
    enter_run_mode();
    g_repaint = 1;
    wake();
  }
  errno = saved_errno;
}

// The handler is reset to the default on entry (SA_RESETHAND), so the signal
// raised again is delivered with its default action once this returns.
void on_fatal(int signal) {
  if (!g_handed_back) hand_terminal_back();
  if (!g_handed_back && g_line_open && g_terminal.line_fd >= 0) [[maybe_unused]]
    ssize_t n = ::write(g_terminal.line_fd, "\r\n", 2);
  give_input_back();
  ::raise(signal);
}

void set_action(int signal, void (*handler)(int), int flags) {
  // A signal ignored at start (nohup, trap '' HUP, a background job of a
  // shell without job control) stays ignored.
  struct sigaction found;
  if (::sigaction(signal, nullptr, &found) != 0) return;
  if (!(found.sa_flags & SA_SIGINFO) && found.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  struct sigaction old;
  if (::sigaction(signal, &action, &old) == 0) g_saved[g_saved_count++] = {signal, old};
  if (signal == SIGTSTP) g_stop_action = action;
}

}  // namespace

ProcessSignals::ProcessSignals() {
  if (g_pipe[0] < 0 && ::pipe(g_pipe) == 0) {
    for (int fd : g_pipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
}

ProcessSignals::~ProcessSignals() {
  uninstall();
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void ProcessSignals::install(const TerminalHandBack& terminal) {
  uninstall();
  g_terminal = terminal;
  if (!terminal.bytes.empty()) {
    g_bytes = new char[terminal.bytes.size()];
    std::memcpy(g_bytes, terminal.bytes.data(), terminal.bytes.size());
    g_bytes_size = terminal.bytes.size();
  }
  g_terminal.bytes = {};
  g_break = 0;
  g_repaint = 0;
  g_handed_back = 0;
  g_line_open = 0;
  set_action(SIGINT, on_break, SA_RESTART);
  set_action(SIGWINCH, on_repaint, SA_RESTART);
  set_action(SIGCONT, on_continue, SA_RESTART);
  set_action(SIGTSTP, on_stop, SA_RESTART);
  set_action(SIGPIPE, SIG_IGN, 0);
  for (int signal : kFatalSignals) set_action(signal, on_fatal, SA_RESETHAND);
  installed_ = true;
}

void ProcessSignals::uninstall() {
  if (!installed_) return;
  // A run that has handed back is ending: the break ends nothing any more,
  // so that its exit status stays its own.
  while (g_saved_count > 0) {
    const SavedAction& saved = g_saved[--g_saved_count];
    if (g_handed_back && saved.signal == SIGINT) {
      ::signal(SIGINT, SIG_IGN);
    } else {
      ::sigaction(saved.signal, &saved.action, nullptr);
    }
  }
  g_terminal = TerminalHandBack{};
  g_bytes_size = 0;
  delete[] g_bytes;
  g_bytes = nullptr;
  g_input_fd = -1;
  g_keys_used = nullptr;
  installed_ = false;
}

void ProcessSignals::replace_hand_back(std::string_view bytes) {
  if (!installed_ || g_bytes == nullptr) return;
  char* copy = new char[bytes.size()];
  std::memcpy(copy, bytes.data(), bytes.size());
  // No handler may run while the copy changes hands.
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  char* previous = g_bytes;
  g_bytes = copy;
  g_bytes_size = bytes.size();
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  delete[] previous;
}

void ProcessSignals::handing_back() {
  g_handed_back = 1;
}

void ProcessSignals::line_open(bool open) {
  g_line_open = open;
}

void ProcessSignals::hand_back_terminal() {
  hand_terminal_back();
}

void ProcessSignals::follow_input(int fd, off_t start, const KeyCount* keys_used) {
  g_input_start = start;
  g_keys_used = keys_used;
  // A handler that sees the descriptor sees the rest.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_input_fd = fd;
}

void ProcessSignals::give_back_input() {
  give_input_back();
}

int ProcessSignals::wake_fd() const {
  return g_pipe[0];
}

void ProcessSignals::drain() {
  char buffer[64];
  while (g_pipe[0] >= 0 && ::read(g_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool ProcessSignals::take_break() {
  if (!g_break) return false;
  g_break = 0;
  return true;
}

const volatile std::sig_atomic_t* ProcessSignals::break_flag() const {
  return &g_break;
}

bool ProcessSignals::take_repaint() {
  if (!g_repaint) return false;
  g_repaint = 0;
  return true;
}

}  // namespace talvoran
