// SPDX-License-Identifier: MIT
#include "console/platform/windows/stream_input.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console/keys.h"

namespace talvoran {
namespace {

// Control events that a test sends itself.
class TestControl : public ControlEvents {
 public:
  TestControl() : wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~TestControl() override { ::CloseHandle(wake_); }
  void send_break() {
    flag_ = 1;
    ::SetEvent(wake_);
  }
  HANDLE wake_event() const override { return wake_; }
  bool take_break() override {
    if (!flag_) return false;
    flag_ = 0;
    return true;
  }
  const volatile std::sig_atomic_t* break_flag() const override { return &flag_; }

 private:
  HANDLE wake_;
  volatile std::sig_atomic_t flag_ = 0;
};

// The bytes of the key events, and whether the end came after them.
struct Read {
  std::string bytes;
  bool ended = false;
  bool broke = false;
};
Read read_of(const std::vector<InputEvent>& events) {
  Read r;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::key) r.bytes += static_cast<char>(e.key.code);
    if (e.kind == InputEvent::Kind::end_of_input) r.ended = true;
    if (e.kind == InputEvent::Kind::break_key) r.broke = true;
  }
  return r;
}

// A temporary file holding `bytes`, its pointer at the start.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    wchar_t folder[MAX_PATH], name[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"tlv", 0, name);
    handle_ = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    DWORD written = 0;
    ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
  }
  ~TempFile() { ::CloseHandle(handle_); }
  HANDLE handle() const { return handle_; }
  std::int64_t pointer() const {
    LARGE_INTEGER at{};
    ::SetFilePointerEx(handle_, LARGE_INTEGER{}, &at, FILE_CURRENT);
    return at.QuadPart;
  }

 private:
  HANDLE handle_;
};

class Pipe {
 public:
  Pipe() { ::CreatePipe(&reader, &writer, nullptr, 0); }
  ~Pipe() {
    close_writer();
    ::CloseHandle(reader);
  }
  void write(const std::string& bytes) {
    DWORD n = 0;
    ::WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  }
  void close_writer() {
    if (writer) ::CloseHandle(writer);
    writer = nullptr;
  }
  HANDLE reader = nullptr, writer = nullptr;
};

// Bytes that a text mode would change (CR LF, Ctrl+Z) come as they are.
const std::string kBytes =
    "l32.47\r\n\x1a"
    "96.48\r q";

TEST(WindowsStreamInput, AFileIsReadAsItStandsAndItsUnusedBytesGivenBack) {
  TempFile file(kBytes);
  TestControl control;
  StreamInput input(file.handle(), control);
  EXPECT_EQ(input.offset_after(0), 0);
  std::vector<InputEvent> events;
  input.read(events, 0, true);
  input.read(events, 0, true);
  Read r = read_of(events);
  EXPECT_EQ(r.bytes, kBytes);
  EXPECT_TRUE(r.ended);
  input.give_back_unused(7);
  EXPECT_EQ(file.pointer(), 7);
}

// A file cut short while the run read it gets back an offset no further than
// its end as it is then, so that what a writer appends next is read next.
TEST(WindowsStreamInput, AFileCutShortIsGivenBackNoFurtherThanItsEnd) {
  TempFile file(kBytes);
  TestControl control;
  StreamInput input(file.handle(), control);
  std::vector<InputEvent> events;
  input.read(events, 0, true);
  LARGE_INTEGER four{};
  four.QuadPart = 4;
  ASSERT_TRUE(::SetFilePointerEx(file.handle(), four, nullptr, FILE_BEGIN));
  ASSERT_TRUE(::SetEndOfFile(file.handle()));
  input.give_back_unused(12);
  EXPECT_EQ(file.pointer(), 4);
  input.give_back_unused(3);
  EXPECT_EQ(file.pointer(), 3);
}

TEST(WindowsStreamInput, APipeIsReadSixtyFourBytesAtATimeUntilItsWriterGoes) {
  Pipe pipe;
  TestControl control;
  StreamInput input(pipe.reader, control);
  EXPECT_EQ(input.offset_after(0), -1);
  std::string sent(100, 'x');
  sent += kBytes;
  pipe.write(sent);
  std::vector<InputEvent> events;
  input.read(events, 10000, true);
  EXPECT_EQ(read_of(events).bytes.size(), StreamInput::kPipeChunk);
  pipe.close_writer();
  for (int looks = 0; looks < 10 && !read_of(events).ended; ++looks)
    input.read(events, 10000, true);
  Read r = read_of(events);
  EXPECT_EQ(r.bytes, sent);
  EXPECT_TRUE(r.ended);
}

// A look that wants no keys reads nothing, and its wait sleeps until the
// break comes.
TEST(WindowsStreamInput, AWaitThatWantsNoKeysWakesForTheBreakOnly) {
  Pipe pipe;
  pipe.write("abc");
  TestControl control;
  StreamInput input(pipe.reader, control);
  std::thread breaker([&] { control.send_break(); });
  std::vector<InputEvent> events;
  input.read(events, 60000, false);
  breaker.join();
  Read r = read_of(events);
  EXPECT_TRUE(r.broke);
  EXPECT_EQ(r.bytes, "");
  input.read(events, 0, true);
  input.read(events, 10000, true);
  EXPECT_EQ(read_of(events).bytes, "abc");
}

TEST(WindowsStreamInput, TheBreakEndsAWaitForASilentPipe) {
  Pipe pipe;
  TestControl control;
  std::vector<InputEvent> events;
  {
    StreamInput input(pipe.reader, control);
    input.read(events, 0, true);
    EXPECT_TRUE(events.empty());
    std::thread breaker([&] { control.send_break(); });
    input.read(events, 60000, true);
    breaker.join();
  }  // the reader, still blocked on the silent pipe, is left to end
  EXPECT_TRUE(read_of(events).broke);
}

}  // namespace
}  // namespace talvoran
