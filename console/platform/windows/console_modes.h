// SPDX-License-Identifier: MIT
// What a run changes in the Windows console, as data: the input's and the
// output's modes and the output's code page, each from the setting found at
// start. The run changes only what it needs, so that a way out that runs
// no code of the program's (taskkill /f) leaves the least behind, and hands
// back what it found. Pure, and free of the Windows headers, so that every
// system's tests check it; the values are those of SetConsoleMode.
#pragma once

#include <cstdint>

namespace talvoran {

namespace mode_flag {
// The input's.
inline constexpr std::uint32_t processed_input = 0x0001, line_input = 0x0002, echo_input = 0x0004,
                               window_input = 0x0008, mouse_input = 0x0010, insert = 0x0020,
                               quick_edit = 0x0040, extended_flags = 0x0080,
                               virtual_terminal_input = 0x0200;
// The output's.
inline constexpr std::uint32_t processed_output = 0x0001, virtual_terminal_processing = 0x0004,
                               no_auto_return = 0x0008;
}  // namespace mode_flag

inline constexpr std::uint32_t kUtf8CodePage = 65001;

// Raw keys: no line editing, no echo, Ctrl+C a key rather than the
// system's, keys as records rather than control sequences, no mouse
// records, the window's size changes as records. Quick edit goes off,
// where the mode found says whether it was on: a click would otherwise
// start a selection that holds up every write until it ends. The insert
// mode and the rest are left as found.
std::uint32_t run_input_mode(std::uint32_t found);

// The screens are drawn with control sequences; a line feed does not go
// back to column 1 by itself.
std::uint32_t run_output_mode(std::uint32_t found);

// The output draws the code page's symbols in UTF-8; 0 where the code page
// found is UTF-8 already, and nothing is changed. Typed characters come as
// UTF-16 whatever the code pages, so the input's is left as it is (Alt with
// the keypad's digits composes in it).
std::uint32_t run_output_code_page(std::uint32_t found);

}  // namespace talvoran
