// SPDX-License-Identifier: MIT
// A standard input that is a regular file is shared with whoever reads it
// next: however far the program read ahead, it leaves the file offset right
// after the last byte it used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

struct SharedInput {
  const char* what;
  std::string used;  // the bytes the run uses
  std::string rest;  // the bytes after them, for the next reader
};

class SharedInputTest : public testing::TestWithParam<SharedInput> {};

TEST_P(SharedInputTest, OffsetStandsRightAfterTheLastByteUsed) {
  const SharedInput& c = GetParam();
  int fd = file_holding(c.used + c.rest);
  ASSERT_GE(fd, 0);
  RedirectedRun run = run_redirected({}, {.input_fd = fd});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.used.size())) << run.output;
  close(fd);
}

void PrintTo(const SharedInput& c, std::ostream* os) {
  *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, SharedInputTest,
    testing::Values(SharedInput{"Q after a conversion", "l32.47\r96.48\r q",
                                "echo next\n" + std::string(70000, 'x')},
                    SharedInput{"the break byte in a typed line", "l12\x03", "more input"},
                    SharedInput{"Overflow and Redo from start, then Q", "l1E39\r0\r0\r q", "after"},
                    SharedInput{"error 62, the input ending inside a line", "l32.47\r96", ""}));

// A standard output that fails ends the run from inside a write; the
// unused rest of the file is given back all the same.
TEST(SharedInput, AFailedOutputGivesBackTheUnusedRest) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "l32.47\r96.48\r ";
  int fd = file_holding(script);
  ASSERT_GE(fd, 0);
  RedirectedRun run = run_redirected({}, {.output_file = "/dev/full", .input_fd = fd});
  EXPECT_EQ(run.status, 1);
  off_t offset = lseek(fd, 0, SEEK_CUR);
  EXPECT_GT(offset, 0);
  EXPECT_LT(offset, 65536) << "the offset is left at the end of the chunk read";
  close(fd);
}

// SIGTERM while the program is held up by an output nobody reads: it has read
// a large chunk of its file, and the handler leaves the offset after the keys
// used, well inside that chunk, rather than at its end.
TEST(SharedInput, ATerminatingSignalGivesBackTheUnusedRest) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "l32.47\r96.48\r ";
  HeldUpRun run = start_held_up(script);
  ASSERT_TRUE(run.held_up);
  kill(run.pid, SIGTERM);
  int status = 0;
  waitpid(run.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  off_t offset = lseek(run.input_fd, 0, SEEK_CUR);
  EXPECT_GT(offset, 0);
  EXPECT_LT(offset, 65536) << "the offset is left at the end of the chunk read";
  close(run.output_fd);
  close(run.input_fd);
}

}  // namespace
}  // namespace talvoran::e2e
