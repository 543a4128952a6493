// SPDX-License-Identifier: MIT
// The whole program in redirected mode on any bytes: standard input is a
// memory file holding them, standard output /dev/null. The run ends, with
// status 0 (and no sanitizer report).
//
// The session's signal handlers are put back to the fuzzer's at once: its
// timer of hangs is SIGALRM, and a crash must reach its own handlers. No
// signal comes to a redirected run here.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "app/program_loop.h"
#include "console/platform/posix/fd_io.h"
#include "console/platform/session.h"
#include "console/program_end.h"

using namespace talvoran;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int null_output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int input = ::memfd_create("input", MFD_CLOEXEC);
  if (input < 0 || null_output < 0) std::abort();
  if (!write_all(input, {reinterpret_cast<const char*>(data), size})) std::abort();
  ::lseek(input, 0, SEEK_SET);
  sigset_t all, before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  std::array<struct sigaction, NSIG> fuzzer{};
  for (int s = 1; s < NSIG; ++s) ::sigaction(s, nullptr, &fuzzer[s]);
  int status;
  {
    PlatformSession session(input, null_output);
    for (int s = 1; s < NSIG; ++s) ::sigaction(s, &fuzzer[s], nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    Console console(session.devices(), session.input_is_console(), session.output_is_console());
    session.follow_keys_used(console.keys_taken);
    ProgramState state;
    status = run_to_end(console, [&] { run_program(console, state); });
    session.restore();
  }
  ::close(input);
  if (status != 0) std::abort();
  return 0;
}
