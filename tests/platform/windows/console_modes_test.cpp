// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_modes.h"

#include <gtest/gtest.h>

namespace talvoran {
namespace {

using namespace mode_flag;

struct InputCase {
  const char* what;
  std::uint32_t found, run;
};

// The run's input mode from the one found; whatever the run changes of quick
// edit and the insert mode, the found mode hands back (it carries the
// extended flags that set them).
TEST(ConsoleModes, TheRunsInputModeFromTheOneFound) {
  const InputCase cases[] = {
      {"a new console's (cmd's): quick edit off, the insert mode kept", 0x1F7, 0x1A8},
      {"quick edit off already", 0x1B7, 0x1A8},
      {"the insert mode off", 0x1D7, 0x188},
      {"virtual-terminal input on", 0x2F7, 0xA8},
      {"window input on already", 0x1FF, 0x1A8},
      {"without the extended flags, quick edit is not known: left as it is", 0x77, 0x68},
      {"nothing set", 0, window_input},
  };
  for (const InputCase& c : cases) {
    std::uint32_t run = run_input_mode(c.found);
    EXPECT_EQ(run, c.run) << c.what;
    EXPECT_EQ(
        run & (processed_input | line_input | echo_input | mouse_input | virtual_terminal_input),
        0u)
        << c.what;
    if ((run ^ c.found) & (quick_edit | insert)) {
      EXPECT_TRUE(c.found & extended_flags) << c.what;
      EXPECT_TRUE(run & extended_flags) << c.what;
    }
  }
}

TEST(ConsoleModes, TheOutputDrawsControlSequencesWithoutAnAutomaticReturn) {
  // A new console's: processed, wrapping at the end of a line.
  EXPECT_EQ(run_output_mode(0x3), 0xFu);
  EXPECT_EQ(run_output_mode(0x7), 0xFu);
  EXPECT_EQ(run_output_mode(0x10), 0x1Du);  // what else was set stays
}

// The output's code page becomes UTF-8, unless it is already; the input's
// is never changed.
TEST(ConsoleModes, OnlyTheOutputsCodePageChangesAndOnlyWhenItIsNotUtf8) {
  EXPECT_EQ(run_output_code_page(437), kUtf8CodePage);
  EXPECT_EQ(run_output_code_page(1252), kUtf8CodePage);
  EXPECT_EQ(run_output_code_page(kUtf8CodePage), 0u);
}

}  // namespace
}  // namespace talvoran
