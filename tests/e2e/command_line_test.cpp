// SPDX-License-Identifier: MIT
// The command line: --help and --version print their text with status 0,
// a conversion its answer, a misuse one line on standard error with status
// 2, each without a run and without touching the terminal; a text that
// cannot be written is a failure, reported as a failed output of a run is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

const std::string kVersionLine = "talvoran " TALVORAN_VERSION "\n";
constexpr std::string_view kFailureText = "talvoran: cannot write standard output: ";

TEST(CommandLine, VersionAndHelpPrintTheirTextAndExit0WithoutARun) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
  } cases[] = {
      {{"--version"}, false},
      {{"--help"}, true},
      {{"extra", "--version", "--help"}, false},  // the first of the two decides
      {{"--help", "--version"}, true},
  };
  for (const auto& c : cases) {
    // Keys that a run would take: the program must not read them.
    RedirectedRun run = run_redirected("gem12\r q", {.arguments = c.arguments});
    std::string name = c.arguments.front() + (c.arguments.size() > 1 ? " ..." : "");
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.errors, "") << name;
    if (c.help) {
      EXPECT_EQ(run.output.rfind("Usage: talvoran                 the full-screen program\n", 0),
                0u)
          << run.output;
      EXPECT_NE(run.output.find("      --version        show the version and exit\n"),
                std::string::npos);
      EXPECT_NE(run.output.find("man talvoran"), std::string::npos);
      EXPECT_NE(run.output.find("\nReport bugs to: "), std::string::npos);
    } else {
      // The version first, then GNU's notices: copyright, licence, no warranty.
      EXPECT_EQ(run.output.rfind(kVersionLine + "Copyright (C) ", 0), 0u) << run.output;
      EXPECT_NE(run.output.find("\nLicense MIT: "), std::string::npos) << run.output;
      EXPECT_EQ(run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1),
                "There is NO WARRANTY, to the extent permitted by law.\n")
          << run.output;
    }
  }
}

// Anything else is a misuse: one line on standard error, status 2, and no
// run (the keys are left unread).
TEST(CommandLine, AnyOtherArgumentIsAMisuse) {
  for (const char* argument : {"-V", "--versio", "--help=x", "-", "em12", ""}) {
    RedirectedRun run = run_redirected("q", {.arguments = {argument}});
    EXPECT_EQ(run.status, 2) << argument;
    EXPECT_EQ(run.output, "") << argument;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find("; try 'talvoran --help'\n"), std::string::npos) << run.errors;
  }
}

TEST(CommandLine, AnOutputThatCannotBeWrittenIsAFailure) {
  RedirectedRun full = run_redirected("", {.output_file = "/dev/full", .arguments = {"--version"}});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.errors, std::string(kFailureText) + "No space left on device\n");

  RedirectedRun closed = run_redirected("", {.close_output = true, .arguments = {"--help"}});
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.errors, std::string(kFailureText) + "Bad file descriptor\n");

  // With SIGPIPE ignored the write fails with EPIPE, and the program still
  // ends as SIGPIPE ends it, silently.
  for (bool ignored : {false, true}) {
    RedirectedRun gone = run_redirected(
        "", {.output_unread = true, .ignore_sigpipe = ignored, .arguments = {"--help"}});
    EXPECT_EQ(gone.signal, SIGPIPE) << ignored;
    EXPECT_EQ(gone.errors, "") << ignored;
  }
}

// The program on a terminal of its own, started in a background process
// group, as `talvoran --version &` from a shell is: one that sets the
// terminal's modes there is stopped by SIGTTOU. Its output is collected.
struct BackgroundRun {
  bool ended = false;    // it ended, neither stopped nor still running
  int status = -1;       // its exit status
  std::string terminal;  // what it wrote to the terminal
};

BackgroundRun run_in_background_of_a_terminal(const std::vector<std::string>& arguments) {
  BackgroundRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
  std::string slave_name = ptsname(master);
  pid_t leader = fork();
  if (leader == 0) {
    // The session leader: the terminal's foreground group.
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(120);
    pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      for (int fd : {0, 1, 2}) dup2(slave, fd);
      close_range(3, UINT_MAX, 0);
      char name[] = "talvoran", term[] = "TERM=xterm-256color";
      std::vector<char*> argv{name};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      char* envp[] = {term, nullptr};
      execve(TALVORAN_BINARY, argv.data(), envp);
      _exit(127);
    }
    setpgid(program, program);
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) != program || !WIFEXITED(status)) {
      kill(program, SIGKILL);
      _exit(121);
    }
    _exit(WEXITSTATUS(status));
  }
  int done = static_cast<int>(syscall(SYS_pidfd_open, leader, 0));
  auto end = std::chrono::steady_clock::now() + kDeadline;
  bool exited = false;
  while (!exited && std::chrono::steady_clock::now() < end) {
    pollfd fds[2] = {{master, POLLIN, 0}, {done, POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) break;
    char buffer[4096];
    ssize_t n = fds[0].revents & POLLIN ? read(master, buffer, sizeof buffer) : 0;
    if (n > 0) run.terminal.append(buffer, static_cast<std::size_t>(n));
    exited = fds[1].revents & POLLIN;
  }
  char buffer[4096];
  ssize_t n;
  fcntl(master, F_SETFL, O_NONBLOCK);
  while ((n = read(master, buffer, sizeof buffer)) > 0)
    run.terminal.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  if (!exited) kill(leader, SIGKILL);
  waitpid(leader, &status, 0);
  close(done);
  close(master);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.ended = exited && run.status < 120;
  return run;
}

// On a terminal: the text and nothing else (no clearing, no cursor), and
// the terminal's modes never set, so that it runs in the background too;
// a message goes to the terminal as plainly.
TEST(CommandLine, TheTerminalIsNotTouched) {
  const std::vector<std::string> cases[] = {{"--version"},  {"--help"},   {"-l", "32.47", "96.48"},
                                            {"-g", "em12"}, {"-g", "zz"}, {"-x"}};
  for (const auto& arguments : cases) {
    const std::string& name = arguments.back();
    BackgroundRun run = run_in_background_of_a_terminal(arguments);
    ASSERT_TRUE(run.ended) << name << ": stopped or still running (status " << run.status
                           << "), wrote " << escaped(run.terminal);
    // The text as written to pipes, through the terminal's CR LF line ends.
    RedirectedRun piped = run_redirected("", {.arguments = arguments});
    EXPECT_EQ(run.status, piped.status) << name;
    std::string expected = piped.output + piped.errors;
    for (std::size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2)
      expected.insert(at, "\r");
    EXPECT_EQ(escaped(run.terminal), escaped(expected)) << name;
  }
}

}  // namespace
}  // namespace talvoran::e2e
