// SPDX-License-Identifier: MIT
#include "console/platform/windows/stream_input.h"

#include <algorithm>
#include <atomic>

#include "console/platform/byte_keys.h"
#include "console/platform/windows/handle_io.h"

namespace talvoran {

// The thread that reads a pipe: it reads one chunk each time it is asked
// to, and says when the chunk (or the end) is there. It holds its state
// with the stream and lets go of it when it ends, so a thread still blocked
// in a read when the stream goes (the pipe's writer silent) touches nothing
// that has gone.
struct StreamInput::PipeReader {
  HANDLE input;
  HANDLE want = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);   // the console asks for a chunk
  HANDLE ready = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);  // the chunk has come
  HANDLE thread = nullptr;
  char bytes[kPipeChunk];
  DWORD got = 0;
  bool ended = false;
  std::atomic<bool> stop{false};
  std::atomic<int> holders{2};  // the stream and the thread

  explicit PipeReader(HANDLE h) : input(h) {}
  ~PipeReader() {
    for (HANDLE h : {want, ready, thread})
      if (h) ::CloseHandle(h);
  }
  void let_go() {
    if (--holders == 0) delete this;
  }
  static DWORD WINAPI run(void* self) {
    auto* r = static_cast<PipeReader*>(self);
    while (::WaitForSingleObject(r->want, INFINITE) == WAIT_OBJECT_0 && !r->stop) {
      DWORD n = 0;
      bool ok = ::ReadFile(r->input, r->bytes, sizeof r->bytes, &n, nullptr);
      r->got = ok ? n : 0;
      r->ended = r->got == 0;  // the writer has gone, or the device has no more
      ::SetEvent(r->ready);
      if (r->ended) break;
    }
    r->let_go();
    return 0;
  }
};

StreamInput::StreamInput(HANDLE input, ControlEvents& events) : input_(input), control_(events) {
  LARGE_INTEGER here{};
  if (input_ && ::GetFileType(input_) == FILE_TYPE_DISK &&
      ::SetFilePointerEx(input_, LARGE_INTEGER{}, &here, FILE_CURRENT)) {
    disk_file_ = true;
    start_offset_ = here.QuadPart;
    buffer_.resize(kFileChunk);
  }
}

StreamInput::~StreamInput() {
  if (!reader_) return;
  reader_->stop = true;
  ::SetEvent(reader_->want);
  // A read blocked on a silent writer is called off where the system can.
  ::CancelSynchronousIo(reader_->thread);
  reader_->let_go();
}

std::chrono::milliseconds StreamInput::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

std::int64_t StreamInput::offset_after(std::uint64_t keys_used) const {
  return disk_file_ ? start_offset_ + static_cast<std::int64_t>(keys_used) : -1;
}

void StreamInput::give_back_unused(std::uint64_t keys_used) {
  if (!disk_file_) return;
  LARGE_INTEGER to;
  to.QuadPart = offset_within_file(input_, offset_after(keys_used));
  ::SetFilePointerEx(input_, to, nullptr, FILE_BEGIN);
}

void StreamInput::take_bytes(std::vector<InputEvent>& events, const char* bytes, std::size_t n,
                             bool ended) {
  append_byte_keys(events, bytes, n);
  if (ended) {
    ended_ = true;
    events.push_back({InputEvent::Kind::end_of_input, {}});
  }
}

void StreamInput::read_file(std::vector<InputEvent>& events) {
  DWORD n = 0;
  if (!::ReadFile(input_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &n, nullptr)) n = 0;
  take_bytes(events, buffer_.data(), n, n == 0);
}

void StreamInput::read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) {
  // A break leaves its flag at once: seeing it needs no system call, and
  // neither does a look that wants no keys and may not wait.
  if (control_.take_break()) {
    events.push_back({InputEvent::Kind::break_key, {}});
    return;
  }
  bool read_input = want_keys && !ended_;
  if (!read_input && timeout_ms == 0) return;
  if (read_input && disk_file_) {
    // A file never keeps its reader waiting.
    read_file(events);
    return;
  }
  wait_and_read(events, timeout_ms, read_input);
}

void StreamInput::wait_and_read(std::vector<InputEvent>& events, int timeout_ms, bool read_input) {
  if (read_input && !reader_ && input_) {
    reader_ = new PipeReader(input_);
    reader_->thread = ::CreateThread(nullptr, 0, PipeReader::run, reader_, 0, nullptr);
    if (!reader_->thread || !reader_->want || !reader_->ready) {
      // No thread to read with: the input is taken as ended.
      if (reader_->thread) {
        reader_->stop = true;
        ::SetEvent(reader_->want);
      } else {
        --reader_->holders;
      }
      reader_->let_go();
      reader_ = nullptr;
      take_bytes(events, nullptr, 0, true);
      return;
    }
  }
  if (read_input && !reader_) {
    take_bytes(events, nullptr, 0, true);  // no input at all (a closed handle)
    return;
  }
  if (read_input && !asked_) {
    ::SetEvent(reader_->want);
    asked_ = true;
  }
  HANDLE handles[2];
  DWORD count = 0;
  if (read_input) handles[count++] = reader_->ready;
  if (HANDLE wake = control_.wake_event()) handles[count++] = wake;
  DWORD wait = timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
  DWORD woke = count > 0 ? ::WaitForMultipleObjects(count, handles, FALSE, wait) : WAIT_FAILED;
  if (control_.take_break()) {
    events.push_back({InputEvent::Kind::break_key, {}});
  } else if (read_input && woke == WAIT_OBJECT_0) {
    asked_ = false;
    take_bytes(events, reader_->bytes, reader_->got, reader_->ended);
  } else if (woke == WAIT_FAILED && read_input) {
    take_bytes(events, nullptr, 0, true);  // the reader cannot be waited for
  } else if (woke == WAIT_FAILED && wait != INFINITE) {
    // Nothing to wait on: the time still passes, so no loop can spin; with
    // no time either, nothing could end the wait.
    ::Sleep(wait);
  }
  // Else the time is over, or the wake event came: either ends the wait.
}

}  // namespace talvoran
