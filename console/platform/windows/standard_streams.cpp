// SPDX-License-Identifier: MIT
#include "console/platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include "console/platform/output_failure.h"
#include "console/platform/windows/handle_io.h"

namespace talvoran {

void open_closed_standard_streams() {
  const DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    // A handle the parent closed may come back as one of the run's own
    // (an event, the printer), whose value it then takes.
    HANDLE h = handle_of(fd);
    if (h == nullptr ||
        (::GetFileType(h) == FILE_TYPE_UNKNOWN && ::GetLastError() == ERROR_INVALID_HANDLE)) {
      int null = ::_open("NUL", _O_RDONLY | _O_BINARY);
      if (null >= 0 && null != fd) {
        ::_dup2(null, fd);
        ::_close(null);
      }
      if (HANDLE h = handle_of(fd)) ::SetStdHandle(kStandard[fd], h);
    }
    // The run reads and writes the handles themselves; should anything go
    // through the C runtime's descriptors, they too leave CR LF and Ctrl+Z
    // as they are.
    ::_setmode(fd, _O_BINARY);
  }
}

void write_standard_output(std::string_view text) {
  HANDLE out = handle_of(1);
  if (!out) ::SetLastError(ERROR_INVALID_HANDLE);
  if (!out || !write_all(out, text)) end_on_output_failure(static_cast<int>(::GetLastError()));
}

}  // namespace talvoran
