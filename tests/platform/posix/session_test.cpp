// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/output_failure.h"

namespace talvoran {
namespace {

// A child process that runs a session on a pseudo-terminal, and talks to
// the test over two pipes: it says 'R' when its session is set up and
// waits for one byte before it goes on.
class SessionChild {
 public:
  using Body = std::function<int(PlatformSession&, int to_test, int from_test)>;

  // stdin_is_terminal false: standard input is an empty pipe instead.
  // before_session runs in the child before its session is set up.
  SessionChild(Body body, bool stdin_is_terminal = true,
               const std::function<void()>& before_session = {}) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave_, 0);
    ::tcgetattr(slave_, &original_);
    int up[2], down[2];
    EXPECT_EQ(::pipe(up), 0);
    EXPECT_EQ(::pipe(down), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      int in = slave_;
      if (!stdin_is_terminal) {
        int empty[2];
        if (::pipe(empty) != 0) ::_exit(90);
        ::close(empty[1]);
        in = empty[0];
      }
      ::dup2(in, 0);
      ::dup2(slave_, 1);
      ::setenv("TERM", "xterm-256color", 1);
      if (before_session) before_session();
      int status;
      {
        PlatformSession session;
        if (::write(up[1], "R", 1) != 1) ::_exit(91);
        status = body(session, up[1], down[0]);
      }
      ::_exit(status);
    }
    ::close(up[1]);
    ::close(down[0]);
    from_child_ = up[0];
    to_child_ = down[1];
    EXPECT_EQ(receive(), 'R');
  }
  ~SessionChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, from_child_, to_child_}) ::close(fd);
  }

  char receive() {
    char c = 0;
    pollfd p{from_child_, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1 || ::read(from_child_, &c, 1) != 1) return 0;
    return c;
  }
  void go() { EXPECT_EQ(::write(to_child_, "g", 1), 1); }
  termios settings() {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }
  const termios& original() const { return original_; }
  // The child's status once it has exited, been killed, or stopped.
  int wait(int options = 0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG | options) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the child did not finish";
        return -1;
      }
      std::this_thread::yield();
    }
    reaped_ = !WIFSTOPPED(status);
    return status;
  }
  std::string output() {
    std::string out;
    char b[4096];
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, b, sizeof b);
      if (n <= 0) break;
      out.append(b, static_cast<std::size_t>(n));
    }
    return out;
  }
  pid_t pid() const { return pid_; }

 private:
  int master_ = -1, slave_ = -1, from_child_ = -1, to_child_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios original_{};
};

int wait_for_test(int from_test) {
  char c;
  return ::read(from_test, &c, 1) == 1 ? 0 : 92;
}

bool raw(const termios& t) {
  return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (IXON | ICRNL)) &&
         t.c_cc[VMIN] == 0 && t.c_cc[VTIME] == 0;
}

bool same(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

TEST(PlatformSession, RawModeForTheRunAndTheSettingsBackAtItsEnd) {
  SessionChild child([](PlatformSession& s, int, int from_test) {
    if (!s.input_is_console() || !s.output_is_console()) return 1;
    return wait_for_test(from_test);
  });
  EXPECT_TRUE(raw(child.settings()));
  child.go();
  int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same(child.settings(), child.original()));
}

TEST(PlatformSession, ATerminatingSignalHandsTheTerminalBack) {
  SessionChild child([](PlatformSession& s, int, int from_test) {
    ScreenState screen;
    s.devices().display.update(screen);  // autowrap off, screen drawn
    wait_for_test(from_test);
    ::raise(SIGTERM);
    return 3;
  });
  child.go();
  int status = child.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(same(child.settings(), child.original()));
  std::string out = child.output();
  ASSERT_NE(out.find("\x1b[?7l"), std::string::npos);
  EXPECT_GT(out.rfind("\x1b[?7h"), out.rfind("\x1b[?7l"));
}

TEST(PlatformSession, SigintIsTheBreakKey) {
  SessionChild child([](PlatformSession& s, int, int) {
    ::raise(SIGINT);
    std::vector<InputEvent> events;
    s.devices().keys.read(events, 1000, true);
    return events == std::vector<InputEvent>{{InputEvent::Kind::break_key, {}}} ? 0 : 4;
  });
  int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(PlatformSession, ASuspensionHandsBackAndResumesRawMode) {
  SessionChild child([](PlatformSession&, int to_test, int from_test) {
    wait_for_test(from_test);
    ::raise(SIGTSTP);
    return ::write(to_test, "C", 1) == 1 ? wait_for_test(from_test) : 5;
  });
  child.go();
  int status = child.wait(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(same(child.settings(), child.original()));
  ::kill(child.pid(), SIGCONT);
  EXPECT_EQ(child.receive(), 'C');
  EXPECT_TRUE(raw(child.settings()));
  child.go();
  status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same(child.settings(), child.original()));
}

// Every signal the session takes over is left alone when the parent had it
// ignored; a stop that is ignored does not stop the run.
TEST(PlatformSession, SignalsIgnoredAtStartStayIgnored) {
  static constexpr int kSignals[] = {SIGHUP,  SIGINT,   SIGQUIT, SIGTERM, SIGTSTP,
                                     SIGCONT, SIGWINCH, SIGPIPE, SIGUSR1, SIGALRM};
  SessionChild child(
      [](PlatformSession&, int, int) {
        ::raise(SIGTSTP);
        int changed = 0;
        for (int s : kSignals) {
          struct sigaction now;
          ::sigaction(s, nullptr, &now);
          if (now.sa_handler != SIG_IGN) ++changed;
        }
        return changed;
      },
      true,
      [] {
        for (int s : kSignals) ::signal(s, SIG_IGN);
      });
  int status = child.wait(WUNTRACED);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Standard input a file that an earlier reader left at offset 5: the run
// reads a chunk ahead and has used 7 keys when it ends by a way that skips
// its own end. The offset is left after the keys used, counted from where
// the run found it. A terminal that hangs up is one of these ways: SIGHUP,
// or with SIGHUP ignored a write that fails (EIO).
struct SkippedEnd {
  const char* name;
  void (*end)();
  int signal;  // the signal that ends the run, or 0 for the exit status
  int status;
};

class SkippedEndTest : public testing::TestWithParam<SkippedEnd> {};

TEST_P(SkippedEndTest, GivesBackTheInputFromWhereTheRunFoundIt) {
  char name[] = "/tmp/talvoran-input-XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  std::string bytes = "read\n" + std::string(300, 'x');
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 5, SEEK_SET);
  SessionChild child(
      [end = GetParam().end](PlatformSession& s, int, int) {
        KeyCount used;
        s.follow_keys_used(used);
        std::vector<InputEvent> events;
        s.devices().keys.read(events, 0, true);
        if (events.size() != 300) return 6;
        for (int i = 0; i < 7; ++i) used.add_one();
        end();
        return 7;
      },
      false,
      [fd] {
        ::dup2(fd, 0);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);  // the failed output's message
      });
  int status = child.wait();
  if (GetParam().signal != 0) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == GetParam().status) << status;
  }
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 12);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, SkippedEndTest,
    testing::Values(SkippedEnd{"SIGTERM", [] { ::raise(SIGTERM); }, SIGTERM, 0},
                    SkippedEnd{"SIGHUP", [] { ::raise(SIGHUP); }, SIGHUP, 0},
                    SkippedEnd{"FailedOutput", [] { end_on_output_failure(EIO); }, 0,
                               kOutputFailureStatus},
                    SkippedEnd{"ReaderGone", [] { end_on_output_failure(EPIPE); }, SIGPIPE, 0}),
    [](const testing::TestParamInfo<SkippedEnd>& info) { return std::string(info.param.name); });

TEST(PlatformSession, OutputOnTheTerminalWithRedirectedInputOnlyStopsTheEcho) {
  SessionChild child(
      [](PlatformSession& s, int, int from_test) {
        if (s.input_is_console() || !s.output_is_console()) return 1;
        return wait_for_test(from_test);
      },
      false);
  termios t = child.settings();
  EXPECT_FALSE(t.c_lflag & ECHO);
  EXPECT_TRUE(t.c_lflag & ISIG);
  EXPECT_TRUE(t.c_lflag & ICANON);
  child.go();
  int status = child.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same(child.settings(), child.original()));
}

}  // namespace
}  // namespace talvoran
