// SPDX-License-Identifier: MIT
// The checks of a typed line at a prompt: whether it holds exactly one
// number, or one text item, and nothing but blanks besides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvoran {

// The Number the line holds, or nothing when something other than blanks is
// left after it ("Redo from start"). An Overflow or Type mismatch of the
// conversion propagates as a RunError.
std::optional<float> check_number_line(std::string_view line);

// The item the line holds, quoted or not, or nothing when the line has more
// after it ("Redo from start").
std::optional<std::string> check_text_line(std::string_view line);

}  // namespace talvoran
