// SPDX-License-Identifier: MIT
// The standard streams are the host's: they always exist, and bytes go to
// and come from it as they are.
#include "console/platform/standard_streams.h"

#include <array>

#include "console/platform/output_failure.h"
#include "console/platform/web/host.h"

namespace talvoran {

void open_closed_standard_streams() {}

void write_standard_output(std::string_view text) {
  if (int error = talvoran_host_write(1, text.data(), static_cast<int>(text.size())); error != 0)
    end_on_output_failure(error);
}

void write_standard_error(std::string_view text) {
  talvoran_host_write(2, text.data(), static_cast<int>(text.size()));
}

std::ptrdiff_t read_standard_input(char* buffer, std::size_t size, std::string& why) {
  int n = talvoran_host_read_input(buffer, static_cast<int>(size));
  if (n < 0) {
    std::array<char, 256> text{};
    talvoran_host_error_text(text.data(), static_cast<int>(text.size()));
    why = text.data();
  }
  return n;
}

}  // namespace talvoran
