// SPDX-License-Identifier: MIT
// Prompted input: a prompt, one edited line, and the check of that line,
// asking again ("Redo from start") until the line is acceptable.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace talvoran {

// The Number typed after the prompt and "? ".
float input_number(Console& c, std::string_view prompt);

// The text item typed after the prompt and "? ".
std::string input_text(Console& c, std::string_view prompt);

}  // namespace talvoran
