// SPDX-License-Identifier: MIT
#include "redirected_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "pty_terminal.h"

namespace talvoran::e2e {
namespace {

constexpr auto kRunDeadline = std::chrono::seconds(10);

void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) < 0)
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

std::string shown_line(std::string_view line) {
  bool newline = !line.empty() && line.back() == '\n';
  if (newline) line.remove_suffix(1);
  return escaped(line) + (newline ? "$" : "");
}

}  // namespace

RedirectedRun run_redirected(std::string_view input, const StreamSetup& setup) {
  signal(SIGPIPE, SIG_IGN);  // a program that stops reading must not end the tests
  std::string name = "talvoran";
  std::vector<char*> argv{name.data()};
  std::vector<std::string> arguments = setup.arguments;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  if (setup.output_unread) {
    close(out[0]);
    out[0] = -1;
  }
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();  // no controlling terminal
    dup2(setup.input_fd >= 0 ? setup.input_fd : in[0], 0);
    if (setup.output_file) {
      int file = open(setup.output_file, O_WRONLY);
      if (file < 0) _exit(126);
      dup2(file, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    close_range(3, UINT_MAX, 0);
    if (setup.close_input) close(0);
    if (setup.close_output) close(1);
    if (setup.close_errors) close(2);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGPIPE, SIGTERM}) signal(s, SIG_DFL);
    if (setup.ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
    char term[] = "TERM=xterm-256color", locale[] = "LC_ALL=C.UTF-8";
    char* envp[] = {term, locale, nullptr};
    execve(TALVORAN_BINARY, argv.data(), envp);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  for (int fd : {in[1], out[0], err[0]}) {
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }

  RedirectedRun run;
  int to_child = in[1];
  std::size_t sent = 0;
  bool break_off = false;
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  int from_out = out[0], from_err = err[0];
  auto end = std::chrono::steady_clock::now() + kRunDeadline;
  while ((from_out >= 0 || from_err >= 0) && std::chrono::steady_clock::now() < end) {
    pollfd fds[3] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds, 3, 50) < 0 && errno != EINTR) break;
    char buffer[65536];
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? from_out : from_err;
      if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? run.output : run.errors).append(buffer, static_cast<std::size_t>(n));
        if (k == 0 && setup.stop_at_output > 0 && run.output.size() >= setup.stop_at_output)
          kill(pid, SIGKILL);
      }
      bool gone = k == 0 && setup.output_limit > 0 && run.output.size() >= setup.output_limit;
      if (gone || n == 0 || (n < 0 && errno != EAGAIN)) {
        close(fd);
        fd = -1;
      }
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(to_child, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN) break_off = true;  // the program stopped reading
      if (sent == input.size() || break_off) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  for (int fd : {to_child, from_out, from_err}) {
    if (fd >= 0) close(fd);
  }
  // The streams are closed; the program may still be on its way out.
  int status = 0;
  int exit_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  if (exit_fd >= 0) {
    pollfd exit_poll{exit_fd, POLLIN, 0};
    poll(&exit_poll, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    close(exit_fd);
  }
  if (waitpid(pid, &status, WNOHANG) != pid) {
    kill(pid, SIGKILL);  // still running after the deadline
    waitpid(pid, &status, 0);
    return run;
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.input_taken = sent == input.size();
  return run;
}

pid_t start_program(int input_fd, int output_fd, const std::vector<std::string>& arguments) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  dup2(input_fd, 0);
  dup2(output_fd, 1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);
  close_range(3, UINT_MAX, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGPIPE, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
  char name[] = "talvoran";
  std::vector<char*> argv{name};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  char* envp[] = {nullptr};
  execve(TALVORAN_BINARY, argv.data(), envp);
  _exit(127);
}

int file_holding(const std::string& bytes, off_t offset) {
  char name[] = "/tmp/talvoran-input-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) return -1;
  unlink(name);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    close(fd);
    return -1;
  }
  lseek(fd, offset, SEEK_SET);
  return fd;
}

HeldUpRun start_held_up(const std::string& script, const std::string& read_before) {
  HeldUpRun run;
  run.input_fd = file_holding(read_before + script, static_cast<off_t>(read_before.size()));
  int out[2];
  if (run.input_fd < 0 || pipe2(out, O_CLOEXEC) != 0) return run;
  constexpr int kPipeSize = 65536;
  fcntl(out[0], F_SETPIPE_SZ, kPipeSize);
  run.pid = start_program(run.input_fd, out[1]);
  close(out[1]);
  run.output_fd = out[0];
  int held = 0;
  auto end = std::chrono::steady_clock::now() + kRunDeadline;
  while (ioctl(out[0], FIONREAD, &held) == 0 && held < kPipeSize &&
         std::chrono::steady_clock::now() < end)
    poll(nullptr, 0, 1);
  run.held_up = held == kPipeSize;
  return run;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string transcript_diff(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  auto a = lines_of(expected), b = lines_of(actual);
  // Longest common subsequence of lines; transcripts are small.
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] =
          a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::string out = "(- expected, + got; ^M is CR, $ ends a line)\n";
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      out += "  " + shown_line(a[i++]) + "\n";
      ++j;
    } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
      out += "+ " + shown_line(b[j++]) + "\n";
    } else {
      out += "- " + shown_line(a[i++]) + "\n";
    }
  }
  return out;
}

}  // namespace talvoran::e2e
