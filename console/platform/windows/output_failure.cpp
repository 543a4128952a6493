// SPDX-License-Identifier: MIT
#include "console/platform/output_failure.h"

#include <stdlib.h>

#include <string>

#include "console/platform/windows/console_signals.h"
#include "console/platform/windows/handle_io.h"

namespace talvoran {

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
    message += system_error_text(code);
    message += "\r\n";
    if (HANDLE errors = handle_of(2)) write_all(errors, message);
  }
  ::_exit(kOutputFailureStatus);
}

}  // namespace talvoran
