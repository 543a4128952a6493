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

// What an earlier reader of the same file took before the run (a shell
// that runs its script from this input, say): more than the run reads in
// one chunk, so that an offset counted from the start of the file cannot
// pass for one counted from where the run found it.
const std::string kReadBefore = "# " + std::string(100000, '-') + "\n";
const off_t kStart = static_cast<off_t>(kReadBefore.size());

// One conversion and the key that ends its screen, and far more of them
// than one chunk of the file holds.
const std::string kConversion = "l32.47\r96.48\r ";
std::string conversions() {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += kConversion;
  return script;
}

struct SharedInput {
  const char* what;
  std::string used;  // the bytes the run uses
  std::string rest;  // the bytes after them, for the next reader
};

class SharedInputTest : public testing::TestWithParam<SharedInput> {};

TEST_P(SharedInputTest, OffsetStandsRightAfterTheLastByteUsed) {
  const SharedInput& c = GetParam();
  int fd = file_holding(kReadBefore + c.used + c.rest, kStart);
  ASSERT_GE(fd, 0);
  RedirectedRun run = run_redirected({}, {.input_fd = fd});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), kStart + static_cast<off_t>(c.used.size())) << run.output;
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
  int fd = file_holding(kReadBefore + conversions(), kStart);
  ASSERT_GE(fd, 0);
  RedirectedRun run = run_redirected({}, {.output_file = "/dev/full", .input_fd = fd});
  EXPECT_EQ(run.status, 1);
  off_t offset = lseek(fd, 0, SEEK_CUR);
  EXPECT_GT(offset, kStart);
  EXPECT_LT(offset, kStart + 65536) << "the offset is left at the end of the chunk read";
  close(fd);
}

// A terminating signal while the program is held up by an output nobody
// reads: it has read a large chunk of its file, and the handler leaves the
// offset after the keys used, well inside that chunk, rather than at its
// end. Each result in the output was printed before the key that ends its
// screen was taken, which bounds the keys used from below.
class TerminatingSignalTest : public testing::TestWithParam<int> {};

TEST_P(TerminatingSignalTest, GivesBackTheUnusedRest) {
  HeldUpRun run = start_held_up(conversions(), kReadBefore);
  ASSERT_TRUE(run.held_up);
  kill(run.pid, GetParam());
  int status = 0;
  waitpid(run.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = read(run.output_fd, buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  std::size_t results = 0;
  for (std::size_t at = 0; (at = output.find("Grid square = ", at)) != std::string::npos; ++at)
    ++results;
  ASSERT_GT(results, 0u);
  off_t offset = lseek(run.input_fd, 0, SEEK_CUR);
  EXPECT_GE(offset, kStart + static_cast<off_t>(kConversion.size() * results) - 1);
  EXPECT_LT(offset, kStart + 65536) << "the offset is left at the end of the chunk read";
  close(run.output_fd);
  close(run.input_fd);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignalTest, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// Standard input and output one read-write file (prog <>f >&0): the run's
// output never overwrites the input, but follows its end, so that the next
// reader finds the unread rest intact where the offset stands, whatever the
// order of the output's last block and the give back.
TEST_P(SharedInputTest, OneReadWriteFileForInputAndOutputKeepsTheUnreadRest) {
  const SharedInput& c = GetParam();
  const std::string input = kReadBefore + c.used + c.rest;
  int fd = file_holding(input, kStart);
  ASSERT_GE(fd, 0);
  pid_t pid = start_program(fd, fd);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  off_t offset = lseek(fd, 0, SEEK_CUR);
  EXPECT_EQ(offset, kStart + static_cast<off_t>(c.used.size()));
  std::string file(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
  ASSERT_EQ(pread(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
  EXPECT_TRUE(file.compare(0, input.size(), input) == 0) << "the input is intact";
  EXPECT_TRUE(file.compare(input.size(), 8, "TALVORAN") == 0) << "the output follows it";
  close(fd);
}

// A file that is cut short while the run reads it: the offset given back
// is never past its end, so that what a writer appends next reaches the
// next reader. The run is held up by its output with a chunk read ahead,
// the file is cut to a few bytes, and the run then ends by itself (the
// input ends inside a typed line) or by a terminating signal.
class CutShortTest : public testing::TestWithParam<int> {};

TEST_P(CutShortTest, TheOffsetIsNeverPastTheEnd) {
  HeldUpRun run = start_held_up(conversions(), kReadBefore);
  ASSERT_TRUE(run.held_up);
  const off_t cut = kStart + 5;
  ASSERT_EQ(ftruncate(run.input_fd, cut), 0);
  if (GetParam() != 0) kill(run.pid, GetParam());
  char buffer[65536];
  while (read(run.output_fd, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  waitpid(run.pid, &status, 0);
  if (GetParam() == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  }
  EXPECT_LE(lseek(run.input_fd, 0, SEEK_CUR), cut);
  close(run.output_fd);
  close(run.input_fd);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, CutShortTest, testing::Values(0, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param ? std::string(sigabbrev_np(info.param))
                                             : std::string("end");
                         });

}  // namespace
}  // namespace talvoran::e2e
