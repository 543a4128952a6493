// SPDX-License-Identifier: MIT
// Windows handles under the C runtime's descriptors, and writing them whole.
#pragma once

#include <cstdint>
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

// An offset to give back in the file of a handle, no further than its end
// as it is now: a file cut short while the run read it is not given an
// offset past its end, which would leave a gap before what a writer appends
// next.
std::int64_t offset_within_file(HANDLE file, std::int64_t offset);

// The system's text for an error, on one line, without its full stop.
std::string system_error_text(DWORD error);

}  // namespace talvoran
