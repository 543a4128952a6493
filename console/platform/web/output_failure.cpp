// SPDX-License-Identifier: MIT
// A host output that refuses bytes ends the run: silently when its reader has
// gone, else with the host's reason on the errors; status 1 either way, as
// there is no SIGPIPE to end by.
#include "console/platform/output_failure.h"

#include <array>
#include <cstdlib>
#include <string>

#include "console/platform/web/host.h"

namespace talvoran {

void end_on_output_failure(int error) {
  if (error != kHostReaderGone) {
    std::array<char, 256> why{};
    talvoran_host_error_text(why.data(), static_cast<int>(why.size()));
    std::string message(kOutputFailureText);
    message += why.data();
    message += '\n';
    talvoran_host_write(2, message.data(), static_cast<int>(message.size()));
  }
  talvoran_host_ended();
  std::_Exit(kOutputFailureStatus);
}

}  // namespace talvoran
