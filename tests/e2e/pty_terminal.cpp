// SPDX-License-Identifier: MIT
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace talvoran::e2e {
namespace {

using Clock = std::chrono::steady_clock;

void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// The child's side: a session of its own with the pty as its controlling
// terminal, the chosen ends as its standard streams, nothing else open, and
// only the variables the options name.
[[noreturn]] void exec_program(int slave, int in, int out, const PtyOptions& options) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(in, 0);
  dup2(out, 1);
  dup2(slave, 2);
  close_range(3, UINT_MAX, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGPIPE, SIGTERM, SIGQUIT, SIGTSTP, SIGCHLD}) ::signal(s, SIG_DFL);
  for (int s : options.ignored_signals) ::signal(s, SIG_IGN);

  std::vector<std::string> env{"TERM=" + options.term};
  if (!options.locale.empty()) env.push_back("LC_ALL=" + options.locale);
  if (!options.locale_path.empty()) env.push_back("LOCPATH=" + options.locale_path);
  for (const auto& variable : options.environment) env.push_back(variable);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char name[] = "talvoran";
  char* argv[] = {name, nullptr};
  execve(TALVORAN_BINARY, argv, envp.data());
  _exit(127);
}

// ANSI colour order (red before blue) to PC order (blue before red).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

struct VtermCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto& self = *static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self.cursor_visible_ = value->boolean;
    if (prop == VTERM_PROP_CURSORBLINK) self.cursor_blink_ = value->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) {
      self.cursor_shape_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE
                               ? CursorShape::underline
                           : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                              : CursorShape::block;
    }
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  static int pushline(int, const VTermScreenCell*, void* user) {
    ++static_cast<PtyTerminal*>(user)->lines_pushed_;
    return 1;
  }
  // The terminal's answers to queries go back to the program, as a real
  // terminal's would.
  static void output(const char* s, size_t len, void* user) {
    auto& self = *static_cast<PtyTerminal*>(user);
    if (self.capture_) {
      self.capture_->append(s, len);
    } else if (self.options_.own_answers && self.master_ >= 0 && write(self.master_, s, len) < 0) {
    }
  }
};

namespace {
const VTermScreenCallbacks kScreenCallbacks = {nullptr,
                                               nullptr,
                                               nullptr,
                                               VtermCallbacks::settermprop,
                                               VtermCallbacks::bell,
                                               nullptr,
                                               VtermCallbacks::pushline,
                                               nullptr};
}

PtyTerminal::PtyTerminal(PtyOptions options) : options_(std::move(options)) {
  ::signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the tests
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options_.rows);
  size.ws_col = static_cast<unsigned short>(options_.columns);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) < 0) fail("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  if (tcgetattr(slave_, &before_) < 0) fail("tcgetattr");

  int in = slave_, out = slave_;
  int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1};
  if (options_.stdin_pipe) {
    if (pipe2(in_pipe, O_CLOEXEC) < 0) fail("pipe");
    in = in_pipe[0];
    stdin_write_ = in_pipe[1];
  }
  if (options_.stdout_pipe) {
    if (pipe2(out_pipe, O_CLOEXEC) < 0) fail("pipe");
    out = out_pipe[1];
    stdout_read_ = out_pipe[0];
  }

  vterm_ = vterm_new(options_.rows, options_.columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, VtermCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) exec_program(slave_, in, out, options_);
  if (in_pipe[0] >= 0) close(in_pipe[0]);
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  if (stdout_read_ >= 0) fcntl(stdout_read_, F_SETFL, fcntl(stdout_read_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, stdin_write_, stdout_read_}) {
    if (fd >= 0) close(fd);
  }
  master_ = -1;
  if (vterm_) vterm_free(vterm_);
}

void PtyTerminal::send(std::string_view bytes) {
  int fd = options_.stdin_pipe ? stdin_write_ : master_;
  if (fd < 0) throw std::runtime_error("send: standard input is closed");
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        pump(10ms);  // the program is behind: take its output so it can go on
        continue;
      }
      fail("write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string PtyTerminal::key_bytes(TerminalKey key) {
  std::string out;
  capture_ = &out;
  vterm_keyboard_key(vterm_, key == TerminalKey::up ? VTERM_KEY_UP : VTERM_KEY_KP_ENTER,
                     VTERM_MOD_NONE);
  capture_ = nullptr;
  return out;
}

void PtyTerminal::write_as_next_program(std::string_view bytes) {
  if (write(slave_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    fail("write");
}

void PtyTerminal::close_stdin_pipe() {
  if (stdin_write_ >= 0) close(stdin_write_);
  stdin_write_ = -1;
}

void PtyTerminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtyTerminal::stop_output() {
  if (tcflow(slave_, TCOOFF) < 0) fail("tcflow");
}

void PtyTerminal::start_output() {
  if (tcflow(slave_, TCOON) < 0) fail("tcflow");
}

void PtyTerminal::close_stdout_pipe() {
  if (stdout_read_ >= 0) close(stdout_read_);
  stdout_read_ = -1;
}

void PtyTerminal::interrupt() {
  if (!exited_) kill(pid_, SIGINT);
}

void PtyTerminal::signal(int number) {
  if (!exited_) kill(pid_, number);
}

void PtyTerminal::resize(int rows, int columns) {
  options_.rows = rows;
  options_.columns = columns;
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) < 0) fail("TIOCSWINSZ");
}

int PtyTerminal::exit_signal() const {
  return exited_ && WIFSIGNALED(wait_status_) ? WTERMSIG(wait_status_) : 0;
}

void PtyTerminal::reap(bool block) {
  if (exited_) return;
  int status = 0;
  pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (r == pid_) {
    exited_ = true;
    wait_status_ = status;
  }
}

// Reads what is there, waiting up to timeout for the first byte. Answers
// whether anything was read.
bool PtyTerminal::pump(std::chrono::milliseconds timeout) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {stdout_read_, POLLIN, 0}};
  nfds_t count = stdout_read_ >= 0 ? 2 : 1;
  int ready = poll(fds, count, static_cast<int>(timeout.count()));
  bool got = false;
  if (ready > 0) {
    char buffer[65536];
    if (fds[0].revents & POLLIN) {
      ssize_t n;
      while ((n = read(master_, buffer, sizeof buffer)) > 0) {
        std::size_t old = raw_.size();
        raw_.append(buffer, static_cast<std::size_t>(n));
        // A question that ends in what has just come, asked perhaps across
        // two reads, gets its answer before the terminal's own.
        for (const auto& [question, answer] : options_.answers) {
          std::size_t from = old >= question.size() ? old - question.size() + 1 : 0;
          if (raw_.find(question, from) != std::string::npos) send(answer);
        }
        vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
        got = true;
      }
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP))) {
      ssize_t n;
      while ((n = read(stdout_read_, buffer, sizeof buffer)) > 0) {
        piped_.append(buffer, static_cast<std::size_t>(n));
        got = true;
      }
      if (n == 0) {
        close(stdout_read_);
        stdout_read_ = -1;
      }
    }
  }
  if (!got) reap(false);
  return got;
}

bool PtyTerminal::wait_until(const std::function<bool()>& condition,
                             std::chrono::milliseconds deadline) {
  auto end = Clock::now() + deadline;
  for (;;) {
    if (condition()) return true;
    if (exited_) {
      while (pump(0ms)) {
      }
      return condition();
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left <= 0ms) return false;
    pump(std::min(left, std::chrono::milliseconds(20)));
  }
}

// Whether the program sleeps in a system call (state S in /proc): it then
// changes nothing until something reaches it.
bool PtyTerminal::program_asleep() const {
  if (exited_) return true;
  std::string path = "/proc/" + std::to_string(pid_) + "/stat";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[512];
  ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return false;
  std::string_view stat(buffer, static_cast<std::size_t>(n));
  std::size_t name_end = stat.rfind(')');  // the name may hold blanks and parentheses
  return name_end != std::string_view::npos && name_end + 2 < stat.size() &&
         stat[name_end + 2] == 'S';
}

bool PtyTerminal::wait_for_screen(const std::function<bool()>& condition,
                                  const std::function<std::string()>& describe,
                                  std::chrono::milliseconds deadline) {
  auto end = Clock::now() + deadline;
  auto last_output = Clock::now();
  bool quiet = false;
  for (;;) {
    if (condition()) return true;
    if (exited_) {
      while (pump(0ms)) {
      }
      if (condition()) return true;
      break;
    }
    auto now = Clock::now();
    if (now >= end) break;
    if (now - last_output >= kQuiet && program_asleep()) {
      quiet = true;
      break;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
    if (pump(std::min(left, std::chrono::milliseconds(20)))) last_output = Clock::now();
  }
  std::fprintf(stderr, "screen wait failed: %s\n%s",
               exited_ ? "the program has ended"
               : quiet ? "the program has gone quiet"
                       : "the deadline passed",
               describe ? describe().c_str() : screen_dump().c_str());
  return false;
}

bool PtyTerminal::wait_for_text(int row, int column, std::string_view expected,
                                std::chrono::milliseconds deadline) {
  // The length in cells: every UTF-8 lead byte starts one character.
  int length = 0;
  for (unsigned char c : expected) length += (c & 0xC0) != 0x80;
  return wait_for_screen([&] { return text(row, column, length) == expected; },
                         [&] {
                           return "at row " + std::to_string(row) + ", column " +
                                  std::to_string(column) + ": want \"" + std::string(expected) +
                                  "\", got \"" + text(row, column, length) + "\"\n";
                         },
                         deadline);
}

void PtyTerminal::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds deadline) {
  auto end = Clock::now() + deadline;
  while (Clock::now() < end && pump(quiet)) {
  }
}

std::optional<int> PtyTerminal::wait_for_exit(std::chrono::milliseconds deadline) {
  wait_until([&] { return exited_; }, deadline);
  if (!exited_ || !WIFEXITED(wait_status_)) return std::nullopt;
  return WEXITSTATUS(wait_status_);
}

int PtyTerminal::pc_colour(const void* colour, bool foreground) const {
  VTermColor c = *static_cast<const VTermColor*>(colour);
  if (VTERM_COLOR_IS_DEFAULT_FG(&c)) return 7;
  if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  if (VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx < 16) {
    return kAnsiToPc[c.indexed.idx & 7] + (c.indexed.idx & 8);
  }
  // Any other colour: the nearest of the sixteen.
  const VTermState* state = vterm_obtain_state(vterm_);
  vterm_screen_convert_color_to_rgb(screen_, &c);
  int best = foreground ? 7 : 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_state_get_palette_color(state, i, &p);
    vterm_state_convert_color_to_rgb(state, &p);
    long dr = p.rgb.red - c.rgb.red, dg = p.rgb.green - c.rgb.green, db = p.rgb.blue - c.rgb.blue;
    long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best_distance = distance;
      best = kAnsiToPc[i & 7] + (i & 8);
    }
  }
  return best;
}

ScreenCell PtyTerminal::cell(int row, int column) const {
  ScreenCell out;
  if (row < 1 || row > options_.rows || column < 1 || column > options_.columns) return out;
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
  if (c.chars[0] == 0) {
    out.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i)
      append_utf8(out.text, c.chars[i]);
  }
  out.foreground = pc_colour(&c.fg, true);
  out.background = pc_colour(&c.bg, false);
  out.reverse = c.attrs.reverse;
  out.blink = c.attrs.blink;
  out.bold = c.attrs.bold;
  out.default_colours = VTERM_COLOR_IS_DEFAULT_FG(&c.fg) && VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  if (out.reverse) std::swap(out.foreground, out.background);
  return out;
}

std::string PtyTerminal::text(int row, int column, int length) const {
  std::string out;
  for (int k = 0; k < length; ++k) out += cell(row, column + k).text;
  return out;
}

std::string PtyTerminal::row_text(int row) const {
  std::string out = text(row, 1, options_.columns);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string PtyTerminal::screen_dump() const {
  std::string out;
  for (int r = 1; r <= options_.rows; ++r) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + row_text(r) + "\n";
  }
  out += "cursor " + std::to_string(cursor_row()) + "," + std::to_string(cursor_column()) +
         (cursor_visible_ ? " shown" : " hidden") + "\n";
  return out;
}

int PtyTerminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtyTerminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

termios PtyTerminal::termios_now() const {
  termios t{};
  if (tcgetattr(slave_, &t) < 0) fail("tcgetattr");
  return t;
}

void PtyTerminal::set_termios(const termios& settings) {
  if (tcsetattr(slave_, TCSANOW, &settings) < 0) fail("tcsetattr");
}

bool PtyTerminal::termios_restored() const {
  return same_termios(before_, termios_now());
}

bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

std::string escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 128) {
      out += "M-";
      c -= 128;
    }
    if (c < 32) {
      out += '^';
      out += static_cast<char>(c + 64);
    } else if (c == 127) {
      out += "^?";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace talvoran::e2e
