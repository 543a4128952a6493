// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_signals.h"

#include <algorithm>
#include <csignal>
#include <cstring>

#include "console/platform/windows/handle_io.h"

namespace talvoran {
namespace {

// Everything a handler touches. The control handler runs on a thread of its
// own: a volatile int is read and written whole on every processor Windows
// runs on, and SetEvent and the waits order what comes before them.
volatile std::sig_atomic_t g_break = 0;
HANDLE g_wake = nullptr;
HANDLE g_program_thread = nullptr;
ConsoleHandBack g_console;
char g_bytes[256];
std::size_t g_bytes_size = 0;
volatile LONG g_handed_back = 0;
HANDLE g_input_file = nullptr;
std::int64_t g_input_start = 0;
const KeyCount* g_keys_used = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_saved_filter = nullptr;
void (*g_saved_abort)(int) = SIG_DFL;

// Writes what hands the display back, and only to an output that still
// reads control sequences: before the run's mode is set, or after the
// console dropped it, they would show as text.
void write_hand_back_bytes() {
  DWORD mode = 0;
  if (g_bytes_size == 0 || !g_console.output || !::GetConsoleMode(g_console.output, &mode) ||
      !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))
    return;
  DWORD written = 0;
  ::WriteFile(g_console.output, g_bytes, static_cast<DWORD>(g_bytes_size), &written, nullptr);
}

void hand_console_back() {
  if (::InterlockedExchange(&g_handed_back, 1) != 0) return;
  write_hand_back_bytes();
  if (g_console.cursor_saved) {
    CONSOLE_CURSOR_INFO shown = g_console.cursor;
    shown.bVisible = TRUE;
    ::SetConsoleCursorInfo(g_console.output, &shown);
  }
  if (g_console.output) ::SetConsoleMode(g_console.output, g_console.output_mode);
  if (g_console.output_code_page != 0) ::SetConsoleOutputCP(g_console.output_code_page);
  if (g_console.input) ::SetConsoleMode(g_console.input, g_console.input_mode);
}

void give_input_back() {
  if (g_input_file && g_keys_used) {
    LARGE_INTEGER to;
    std::int64_t used = g_input_start + static_cast<std::int64_t>(g_keys_used->value_in_handler());
    to.QuadPart = offset_within_file(g_input_file, used);
    ::SetFilePointerEx(g_input_file, to, nullptr, FILE_BEGIN);
  }
}

// The console goes away, or the session ends: the program's thread is held
// where it stands, so that nothing more is drawn over the hand back.
[[noreturn]] void end_for_console_event() {
  if (g_program_thread) ::SuspendThread(g_program_thread);
  hand_console_back();
  give_input_back();
  ::TerminateProcess(::GetCurrentProcess(), kEndedByConsoleStatus);
  for (;;) ::Sleep(INFINITE);  // TerminateProcess does not return for the process itself
}

BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_break = 1;
      if (g_wake) ::SetEvent(g_wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      end_for_console_event();
    default:
      return FALSE;
  }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* exception) {
  hand_console_back();
  give_input_back();
  return g_saved_filter ? g_saved_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int) {
  hand_console_back();
  give_input_back();
}

}  // namespace

ConsoleSignals::ConsoleSignals() {
  if (!g_wake) g_wake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

ConsoleSignals::~ConsoleSignals() {
  uninstall();
  if (g_wake) ::CloseHandle(g_wake);
  g_wake = nullptr;
}

void ConsoleSignals::install(const ConsoleHandBack& console) {
  uninstall();
  g_console = console;
  g_bytes_size = std::min(console.bytes.size(), sizeof g_bytes);
  if (g_bytes_size > 0) std::memcpy(g_bytes, console.bytes.data(), g_bytes_size);
  g_console.bytes = {};
  g_handed_back = 0;
  g_break = 0;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &g_program_thread, THREAD_SUSPEND_RESUME, FALSE, 0);
  ::SetConsoleCtrlHandler(on_control, TRUE);
  g_saved_filter = ::SetUnhandledExceptionFilter(on_crash);
  g_saved_abort = std::signal(SIGABRT, on_abort);
  installed_ = true;
}

void ConsoleSignals::uninstall() {
  if (!installed_) return;
  ::SetConsoleCtrlHandler(on_control, FALSE);
  ::SetUnhandledExceptionFilter(g_saved_filter);
  std::signal(SIGABRT, g_saved_abort == SIG_ERR ? SIG_DFL : g_saved_abort);
  // The handler may be running on its own thread: what it reads stays
  // valid, and only what is set up for the next run is cleared.
  g_input_file = nullptr;
  g_keys_used = nullptr;
  g_handed_back = 1;
  if (g_program_thread) ::CloseHandle(g_program_thread);
  g_program_thread = nullptr;
  installed_ = false;
}

void ConsoleSignals::hand_back_console() {
  hand_console_back();
}

void ConsoleSignals::follow_input(HANDLE file, std::int64_t start, const KeyCount* keys_used) {
  g_input_start = start;
  g_keys_used = keys_used;
  std::atomic_thread_fence(std::memory_order_seq_cst);
  g_input_file = file;
}

void ConsoleSignals::give_back_input() {
  give_input_back();
}

HANDLE ConsoleSignals::wake_event() const {
  return g_wake;
}

bool ConsoleSignals::take_break() {
  if (!g_break) return false;
  g_break = 0;
  return true;
}

const volatile std::sig_atomic_t* ConsoleSignals::break_flag() const {
  return &g_break;
}

}  // namespace talvoran
