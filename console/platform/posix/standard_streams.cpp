// SPDX-License-Identifier: MIT
#include "console/platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/platform/output_failure.h"
#include "console/platform/posix/fd_io.h"

namespace talvoran {

void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is taken, which is fd itself.
    int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void write_standard_output(std::string_view text) {
  if (!write_all(1, text)) end_on_output_failure(errno);
}

void write_standard_error(std::string_view text) {
  write_all(2, text);
}

std::ptrdiff_t read_standard_input(char* buffer, std::size_t size, std::string& why) {
  for (;;) {
    ssize_t n = read_some(0, buffer, size);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{0, POLLIN, 0};
      if (::poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
    }
    why = std::strerror(errno);
    return -1;
  }
}

}  // namespace talvoran
