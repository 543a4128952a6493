// SPDX-License-Identifier: MIT
#include "console/platform/output_failure.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "console/platform/posix/fd_io.h"
#include "console/platform/posix/process_signals.h"

namespace talvoran {

// Ends the process by EPIPE's own signal, or by a message and status for other errors; terminal
// and input go back first, since neither exit runs destructors.
void end_on_output_failure(int error) {
  ProcessSignals::hand_back_terminal();
  ProcessSignals::give_back_input();
  if (error == EPIPE) {
    ::signal(SIGPIPE, SIG_DFL);
    // While blocked, SIGPIPE would stay pending and raise() would return, falling through to the
    // message below.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
  }
  std::string message(kOutputFailureText);
  message += std::strerror(error);
  message += '\n';
  write_all(2, message);
  ::_exit(kOutputFailureStatus);
}

}  // namespace talvoran
