// SPDX-License-Identifier: MIT
#include "console/platform/windows/window_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace talvoran {
namespace {

constexpr DWORD kConsoleLayoutEvent = 0x4005;

// A window whose size the test sets, and how often the watch has read it.
struct TestWindow {
  std::atomic<int> rows{25};
  std::atomic<int> reads{0};
  TerminalSize size() {
    ++reads;
    return {rows.load(), 80};
  }
};

// Layout events, sent as the console sends them, until `done` holds; false
// when it has not held after five seconds.
template <typename Done>
bool notify_until(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    ::NotifyWinEvent(kConsoleLayoutEvent, ::GetDesktopWindow(), 0, 0);
    if (done()) return true;
  }
  return false;
}

bool read_more(TestWindow& window, int reads) {
  return window.reads.load() > reads;
}

// The watch wakes for layout events of the process it watches (here the
// test's own), and sets its event only when the window's size has changed.
TEST(WindowWatch, ALayoutEventSetsTheEventOnlyForANewSize) {
  TestWindow window;
  WindowWatch watch([&] { return window.size(); }, ::GetCurrentProcessId());
  ASSERT_NE(watch.changed(), nullptr);
  // The hook is set once the first size is read; events come until one is
  // taken, and each read after that is a layout event's.
  ASSERT_TRUE(notify_until([&] { return read_more(window, 1); }));
  EXPECT_EQ(::WaitForSingleObject(watch.changed(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

  window.rows = 20;
  ASSERT_TRUE(
      notify_until([&] { return ::WaitForSingleObject(watch.changed(), 20) == WAIT_OBJECT_0; }));

  // The same size again: two more events read (the first of them finished
  // when the second is read), and no change.
  for (int twice = 0; twice < 2; ++twice) {
    int reads = window.reads.load();
    ASSERT_TRUE(notify_until([&] { return read_more(window, reads); }));
  }
  EXPECT_EQ(::WaitForSingleObject(watch.changed(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
}  // namespace talvoran
