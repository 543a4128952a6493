// SPDX-License-Identifier: MIT
// Redirected runs: standard input from a file's bytes, standard output to a
// pipe, and what the program writes compared byte for byte with the
// expected transcript beside the input (tests/data/<name>.in, <name>.out).
#include <gtest/gtest.h>

#include <string>

#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

// One case of the suite. The name serves twice, as the stem of the two data files and as the
// suffix of the test's name, so renaming a case means renaming its files too.
struct Transcript {
  const char* name;
  const char* what;  // the case, for the reader of a failure
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Transcript; without it a failure would print the struct's raw bytes.
void PrintTo(const Transcript& p, std::ostream* os) {
  *os << p.name;
}

class TranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(TranscriptTest, OutputMatchesByteForByte) {
  // For "quit" this gives TEST_DATA_DIR/quit, from which quit.in and quit.out are read.
  std::string base = std::string(TEST_DATA_DIR) + "/" + GetParam().name;
  std::string input = read_file(base + ".in"), expected = read_file(base + ".out");
  RedirectedRun run = run_redirected(input);
  // The checks are EXPECT, not ASSERT, so a wrong status still lets the difference and the error
  // text be reported.
  EXPECT_EQ(run.status, 0) << GetParam().what;
  std::string diff = transcript_diff(expected, run.output);
  EXPECT_TRUE(diff.empty()) << GetParam().what << "\n" << diff;
  // Error text is held apart from the transcript, and any at all fails the case even when the
  // output matches.
  EXPECT_EQ(run.errors, "");
}

// The lambda names each test after its case, as in
// Runs/TranscriptTest.OutputMatchesByteForByte/quit. GoogleTest requires these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, TranscriptTest,
    testing::Values(Transcript{"quit", "Q at once"},
                    Transcript{"position", "L, 32.47 and 96.48, a key, Q"},
                    Transcript{"grid",
                               "G, em12, a key, Q: the square on the line after the typed one"},
                    Transcript{"grid_rejected", "G, zz: the completed square, then the menu"},
                    Transcript{"rejected_number", "L, 12 x and 1E39 rejected, then a position"},
                    Transcript{"editing", "Left twice before Enter, Backspace in the longitude"},
                    Transcript{"escape", "Esc after 99: two blanks cover it, the new text follows"},
                    Transcript{"tab", "Tab after jj types six blanks; the text rule trims them"},
                    Transcript{"long_line", "a 100-byte square: nothing wraps at column 80"},
                    Transcript{"end_at_menu", "an ignored key, then the end of input at the menu"},
                    Transcript{"end_at_key_wait", "the end of input in the wait for a key"},
                    Transcript{"end_inside_line", "the end of input inside a typed line"},
                    Transcript{"end_inside_line_after_left",
                               "the end of input inside a line, the cursor not at its end"},
                    Transcript{"end_at_next_prompt", "45.30 CR LF, then the end of input"},
                    Transcript{"break_in_line", "byte 3 in a typed line: the break, no key wait"}),
    [](const testing::TestParamInfo<Transcript>& info) { return info.param.name; });

}  // namespace
}  // namespace talvoran::e2e
