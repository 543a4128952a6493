// SPDX-License-Identifier: MIT
#include "console/platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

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

void write_standard_error(std::string_view text) {
  if (HANDLE errors = handle_of(2)) write_all(errors, text);
}

// A pipe whose writer has gone is the input's end, as on other systems.
std::ptrdiff_t read_standard_input(char* buffer, std::size_t size, std::string& why) {
  HANDLE in = handle_of(0);
  if (!in) return 0;
  DWORD got = 0;
  auto wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (::ReadFile(in, buffer, wanted, &got, nullptr)) return static_cast<std::ptrdiff_t>(got);
  DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  why = system_error_text(error);
  return -1;
}

}  // namespace talvoran
