// SPDX-License-Identifier: MIT
// Windows handles under the C runtime's descriptors, and writing them whole.
#pragma once

#include <string>
#include <string_view>

#include "console/platform/windows/win32.h"

namespace talvoran {

// The handle under a descriptor; nullptr when the descriptor has none.
HANDLE handle_of(int fd);

// Writes all the bytes, going on after short writes. False, with the
// thread's last error set, when the handle refuses them (a pipe whose
// reader has gone, a full disk, a closed console).
bool write_all(HANDLE handle, std::string_view bytes);

// write_all as a writer of standard output's sink: 0, or the error.
inline int write_or_error(HANDLE handle, std::string_view bytes) {
  return write_all(handle, bytes) ? 0 : static_cast<int>(::GetLastError());
}

// The system's text for an error, on one line, without its full stop.
std::string system_error_text(DWORD error);

}  // namespace talvoran
