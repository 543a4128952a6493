// SPDX-License-Identifier: MIT
// The break by SIGINT with standard input redirected: taken at once, whether
// the program waits for input at the menu or is busy with keys it has read
// ahead from a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Reads from fd until `text` has come, the stream ends or the deadline passes.
bool read_until(int fd, std::string& got, const std::string& text) {
  auto deadline = Clock::now() + std::chrono::seconds(10);
  char buffer[65536];
  while (got.find(text) == std::string::npos && Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got.find(text) != std::string::npos;
}

int exit_status(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RedirectedBreak, SigintAtTheMenuWaitingForInputBreaksAtOnce) {
  int in[2], out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t pid = start_program(in[0], out[1]);
  close(in[0]);
  close(out[1]);
  std::string got;
  ASSERT_TRUE(read_until(out[0], got, "uit\r\n\r\n"));
  kill(pid, SIGINT);
  EXPECT_TRUE(read_until(out[0], got, "*Break*")) << got;
  EXPECT_EQ(exit_status(pid), 0);
  close(in[1]);
  close(out[0]);
}

// The program has a whole file of conversions queued and is held up by an
// output that is not read; SIGINT ends it at its next step, long before the
// keys it has queued are used up, and the file is left right after the last
// key used.
TEST(RedirectedBreak, SigintWhileKeysAreQueuedBreaksAtTheNextStep) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "l32.47\r96.48\r ";
  HeldUpRun run = start_held_up(script);
  ASSERT_TRUE(run.held_up);
  kill(run.pid, SIGINT);
  std::string got;
  EXPECT_TRUE(read_until(run.output_fd, got, "*Break*"));
  EXPECT_EQ(exit_status(run.pid), 0);
  std::size_t results = 0;
  for (std::size_t at = 0; (at = got.find("Grid square = ", at)) != std::string::npos; ++at)
    ++results;
  // The pipe and the program's own buffer hold some 400 results at most; the
  // 64 KiB of keys read ahead would give some 4,700.
  EXPECT_LT(results, 1000u);
  off_t offset = lseek(run.input_fd, 0, SEEK_CUR);
  // Each result is printed before the key that ends its screen is taken.
  EXPECT_GE(offset, static_cast<off_t>(14 * results - 1));
  EXPECT_LE(offset, static_cast<off_t>(14 * (results + 1)));
  close(run.output_fd);
  close(run.input_fd);
}

}  // namespace
}  // namespace talvoran::e2e
