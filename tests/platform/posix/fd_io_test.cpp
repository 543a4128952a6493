// SPDX-License-Identifier: MIT
#include "console/platform/posix/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/stdout_sink.h"

namespace talvoran {
namespace {

class Pipe {
 public:
  explicit Pipe(int capacity) {
    EXPECT_EQ(::pipe(fds_), 0);
    EXPECT_GE(::fcntl(fds_[1], F_SETPIPE_SZ, capacity), capacity);
  }
  ~Pipe() {
    close_reader();
    close_writer();
  }
  int reader() const { return fds_[0]; }
  int writer() const { return fds_[1]; }
  void close_reader() {
    if (fds_[0] >= 0) ::close(fds_[0]);
    fds_[0] = -1;
  }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  int unread() const {
    int n = -1;
    ::ioctl(fds_[0], FIONREAD, &n);
    return n;
  }

 private:
  int fds_[2];
};

// Standard output's writer answers the descriptor's error, which the sink
// reports once.
TEST(WriteOrError, AnswersTheErrorOfAFailedWrite) {
  ::signal(SIGPIPE, SIG_IGN);
  Pipe out(4096);
  out.close_reader();
  int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  struct Case {
    int fd;
    int error;
  } cases[] = {{out.writer(), EPIPE}, {full, ENOSPC}};
  for (const Case& c : cases) {
    std::vector<int> errors;
    StdoutSink sink([fd = c.fd](std::string_view bytes) { return write_or_error(fd, bytes); },
                    [&](int error) { errors.push_back(error); });
    sink.write("x");
    sink.flush();
    sink.write("y");
    sink.flush();
    EXPECT_EQ(errors, std::vector<int>{c.error});
  }
  ::close(full);
}

// A descriptor left non-blocking by the parent: a full pipe is waited on,
// as a blocking one would be, however long its reader stalls (here a
// second and a half once the pipe is full), and nothing is lost.
TEST(WriteAll, WaitsWhileANonBlockingDescriptorIsFull) {
  Pipe out(4096);
  ::fcntl(out.writer(), F_SETFL, ::fcntl(out.writer(), F_GETFL) | O_NONBLOCK);
  std::string bytes(1 << 16, 'z');
  std::string got;
  std::thread reader([&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.unread() < 4096 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    char buffer[4096];
    for (ssize_t n; (n = ::read(out.reader(), buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(write_all(out.writer(), bytes));
  out.close_writer();
  reader.join();
  EXPECT_EQ(got, bytes);
}

}  // namespace
}  // namespace talvoran
