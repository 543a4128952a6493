// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_modes.h"

namespace talvoran {

std::uint32_t run_input_mode(std::uint32_t found) {
  using namespace mode_flag;
  std::uint32_t mode =
      found & ~(processed_input | line_input | echo_input | mouse_input | virtual_terminal_input);
  // Quick edit and the insert mode are set only together with the extended
  // flags; a mode found without them does not say whether quick edit is
  // on, so that it could not be handed back as it was: it stays untouched.
  if (found & extended_flags) mode &= ~quick_edit;
  return mode | window_input;
}

std::uint32_t run_output_mode(std::uint32_t found) {
  using namespace mode_flag;
  return found | processed_output | virtual_terminal_processing | no_auto_return;
}

std::uint32_t run_output_code_page(std::uint32_t found) {
  return found == kUtf8CodePage ? 0 : kUtf8CodePage;
}

}  // namespace talvoran
