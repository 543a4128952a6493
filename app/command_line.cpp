// SPDX-License-Identifier: MIT
#include "app/command_line.h"

namespace talvoran {

std::optional<std::string_view> command_line_text(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i]; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") return kHelpText;
    if (argument == "--version") return kVersionText;
  }
  return std::nullopt;
}

}  // namespace talvoran
