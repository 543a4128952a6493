// SPDX-License-Identifier: MIT
#include "console/platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include "console/platform/windows/handle_io.h"

namespace talvoran {
namespace {

// Standard input closed, or left holding a handle that has gone, is NUL
// after the call: an input that has ended, under the standard handle too.
TEST(WindowsStandardStreams, AClosedOrStaleInputIsOpenedOnNul) {
  int saved = ::_dup(0);
  ASSERT_GE(saved, 0);
  for (bool stale : {false, true}) {
    ::_close(0);
    if (stale) {
      HANDLE gone = ::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_EQ(::_open_osfhandle(reinterpret_cast<std::intptr_t>(gone), _O_RDONLY), 0);
      ::CloseHandle(gone);
    } else {
      EXPECT_EQ(handle_of(0), nullptr);
    }
    open_closed_standard_streams();
    HANDLE h = handle_of(0);
    ASSERT_NE(h, nullptr) << stale;
    EXPECT_EQ(::GetFileType(h), static_cast<DWORD>(FILE_TYPE_CHAR)) << stale;
    char byte;
    DWORD n = 1;
    EXPECT_TRUE(::ReadFile(h, &byte, 1, &n, nullptr)) << stale;
    EXPECT_EQ(n, 0u) << stale;
    EXPECT_EQ(::GetStdHandle(STD_INPUT_HANDLE), h) << stale;
  }
  ::_dup2(saved, 0);
  ::_close(saved);
}

}  // namespace
}  // namespace talvoran
