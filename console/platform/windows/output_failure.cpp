// SPDX-License-Identifier: MIT
#include "console/platform/output_failure.h"

#include <stdlib.h>

#include <string>

#include "console/platform/windows/console_signals.h"
#include "console/platform/windows/handle_io.h"

namespace talvoran {
namespace {

// The system's text for an error, on one line, without its full stop.
std::string system_text(DWORD error) {
  char text[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
  std::string out(text, n);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  return out.empty() ? "error " + std::to_string(error) : out;
}

}  // namespace

// A pipe whose reader has gone ends the run without a word, as the other
// end no longer reads; Windows has no signal to end it by, so the status is
// that of any failure of the output.
void end_on_output_failure(int error) {
  ConsoleSignals::hand_back_console();
  ConsoleSignals::give_back_input();
  auto code = static_cast<DWORD>(error);
  bool reader_gone =
      code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
  if (!reader_gone) {
    std::string message(kOutputFailureText);
    message += system_text(code);
    message += "\r\n";
    if (HANDLE errors = handle_of(2)) write_all(errors, message);
  }
  ::_exit(kOutputFailureStatus);
}

}  // namespace talvoran
