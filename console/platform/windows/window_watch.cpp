// SPDX-License-Identifier: MIT
#include "console/platform/windows/window_watch.h"

#include <utility>

namespace talvoran {
namespace {

constexpr DWORD kConsoleLayoutEvent = 0x4005;  // EVENT_CONSOLE_LAYOUT

}  // namespace

TerminalSize console_window_size(HANDLE output) {
  TerminalSize size;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (::GetConsoleScreenBufferInfo(output, &info)) {
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
  }
  return size;
}

// The watch's thread and what it uses.
struct WindowWatch::Watcher {
  SizeSource size;
  DWORD process;
  HANDLE changed = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = nullptr;
  TerminalSize seen;

  Watcher(SizeSource s, DWORD p) : size(std::move(s)), process(p) {}
  ~Watcher() {
    for (HANDLE h : {changed, stop, thread})
      if (h) ::CloseHandle(h);
  }
  bool stopping() const { return ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

  // The hook's function runs on the thread that set the hook, inside its
  // message retrieval.
  static thread_local Watcher* running;
  static void CALLBACK on_layout(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    Watcher* w = running;
    if (!w || w->stopping()) return;
    TerminalSize now = w->size();
    if (now.rows == w->seen.rows && now.columns == w->seen.columns) return;
    w->seen = now;
    ::SetEvent(w->changed);
  }

  static DWORD WINAPI run(void* self) {
    auto* w = static_cast<Watcher*>(self);
    running = w;
    w->seen = w->size();
    if (w->process == 0) {
      if (HWND window = ::GetConsoleWindow()) ::GetWindowThreadProcessId(window, &w->process);
    }
    HWINEVENTHOOK hook = w->process == 0
                             ? nullptr
                             : ::SetWinEventHook(kConsoleLayoutEvent, kConsoleLayoutEvent, nullptr,
                                                 on_layout, w->process, 0, WINEVENT_OUTOFCONTEXT);
    // The wait wakes for a message or the stop; a failed wait ends the
    // watch, so that nothing spins.
    while (hook && ::MsgWaitForMultipleObjects(1, &w->stop, FALSE, INFINITE, QS_ALLINPUT) ==
                       WAIT_OBJECT_0 + 1) {
      MSG message;
      while (!w->stopping() && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      }
    }
    if (hook) ::UnhookWinEvent(hook);
    running = nullptr;
    return 0;
  }
};

thread_local WindowWatch::Watcher* WindowWatch::Watcher::running = nullptr;

WindowWatch::WindowWatch(SizeSource size, DWORD process) {
  auto* w = new Watcher(std::move(size), process);
  if (w->changed && w->stop) w->thread = ::CreateThread(nullptr, 0, Watcher::run, w, 0, nullptr);
  if (!w->thread) {
    delete w;
    return;
  }
  watcher_ = w;
}

// The thread is waited for, so that the size is never read after the watch
// has gone; it sees the stop at once, between any two layout events.
WindowWatch::~WindowWatch() {
  if (!watcher_) return;
  ::SetEvent(watcher_->stop);
  ::WaitForSingleObject(watcher_->thread, INFINITE);
  delete watcher_;
}

HANDLE WindowWatch::changed() const {
  return watcher_ ? watcher_->changed : nullptr;
}

}  // namespace talvoran
