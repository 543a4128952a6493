// SPDX-License-Identifier: MIT
#include "console/platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace talvoran
