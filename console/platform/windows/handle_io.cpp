// SPDX-License-Identifier: MIT
#include "console/platform/windows/handle_io.h"

#include <io.h>

#include <algorithm>
#include <cstdint>

namespace talvoran {

HANDLE handle_of(int fd) {
  // -1: no such descriptor; -2: a descriptor of a process started without it.
  std::intptr_t h = ::_get_osfhandle(fd);
  if (h == -1 || h == -2 || h == 0) return nullptr;
  return reinterpret_cast<HANDLE>(h);
}

bool write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), size, &written, nullptr)) return false;
    if (written == 0) {
      // A pipe that the parent left in no-wait mode takes nothing while it
      // is full: it is put in wait mode, and the write waits as a blocking
      // one would.
      DWORD state = 0;
      if (::GetNamedPipeHandleStateW(handle, &state, nullptr, nullptr, nullptr, nullptr, 0) &&
          (state & PIPE_NOWAIT)) {
        DWORD wait = PIPE_WAIT | PIPE_READMODE_BYTE;
        if (::SetNamedPipeHandleState(handle, &wait, nullptr, nullptr)) continue;
      }
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::int64_t offset_within_file(HANDLE file, std::int64_t offset) {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) && offset > size.QuadPart) return size.QuadPart;
  return offset;
}

std::string system_error_text(DWORD error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
  std::string out(text, n);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out.empty() ? "error " + std::to_string(error) : out;
}

}  // namespace talvoran
