// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <string>
#include <vector>

#include "console/platform/windows/win32.h"

namespace talvoran {
namespace {

std::string bytes_of(const std::vector<InputEvent>& events) {
  std::string bytes;
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::Kind::key) bytes += static_cast<char>(e.key.code);
  return bytes;
}

// A pipe as two descriptors of the C runtime.
struct DescriptorPipe {
  DescriptorPipe() { EXPECT_EQ(::_pipe(fds, 4096, _O_BINARY), 0); }
  ~DescriptorPipe() {
    for (int fd : fds)
      if (fd >= 0) ::_close(fd);
  }
  int fds[2] = {-1, -1};
};

// Without a console the streams are redirected: keys are the input's bytes
// and the output goes out as it is written, CR LF and all.
TEST(WindowsSession, PipesAreRedirectedStreams) {
  DescriptorPipe in, out;
  PlatformSession session(in.fds[0], out.fds[1]);
  EXPECT_FALSE(session.input_is_console());
  EXPECT_FALSE(session.output_is_console());
  ASSERT_EQ(::_write(in.fds[1], "g\x1a\r\n", 4), 4);
  std::vector<InputEvent> events;
  session.devices().keys.read(events, 10000, true);
  EXPECT_EQ(bytes_of(events), "g\x1a\r\n");
  session.devices().output.write("Grid square\r\n\x1a");
  session.devices().output.flush();
  char got[32];
  int n = ::_read(out.fds[0], got, sizeof got);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max(n, 0))), "Grid square\r\n\x1a");
  session.restore();
}

TEST(WindowsSession, AFileInputIsGivenBackWhereTheRunStopped) {
  char name[MAX_PATH], folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  ::GetTempFileNameA(folder, "tlv", 0, name);
  int file = ::_open(name, _O_RDWR | _O_BINARY | _O_TRUNC);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::_write(file, "gem12\r qrest", 12), 12);
  ::_lseeki64(file, 0, SEEK_SET);
  DescriptorPipe out;
  {
    PlatformSession session(file, out.fds[1]);
    std::vector<InputEvent> events;
    session.devices().keys.read(events, 0, true);
    EXPECT_EQ(bytes_of(events), "gem12\r qrest");
    session.devices().keys.give_back_unused(8);
  }
  EXPECT_EQ(::_lseeki64(file, 0, SEEK_CUR), 8);
  ::_close(file);
  ::DeleteFileA(name);
}

}  // namespace
}  // namespace talvoran
