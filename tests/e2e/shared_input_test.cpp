// A standard input that is a regular file is shared with whoever reads it
// next: however far the program read ahead, it leaves the file offset right
// after the last byte it used.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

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
  char name[] = "/tmp/talvoran-shared-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  std::string bytes = c.used + c.rest;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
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

}  // namespace
}  // namespace talvoran::e2e
