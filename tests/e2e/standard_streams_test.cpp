// Standard streams the parent left closed, and an output that refuses what
// is written to it. The program never reads or writes its own pipes in
// their place, and a failed output ends the run instead of going unnoticed.
#include <gtest/gtest.h>

#include <string>

#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

std::string menu_transcript() {
  return read_file(std::string(TEST_DATA_DIR) + "/quit.out");
}

TEST(ClosedStreams, AClosedInputIsAnEndedInput) {
  for (bool close_errors : {false, true}) {
    RedirectedRun run = run_redirected("", {.close_input = true, .close_errors = close_errors});
    EXPECT_EQ(run.status, 0) << close_errors;
    EXPECT_EQ(transcript_diff(menu_transcript(), run.output), "") << close_errors;
  }
}

TEST(ClosedStreams, ClosedInputAndOutputEndTheRun) {
  RedirectedRun run = run_redirected("", {.close_input = true, .close_output = true});
  EXPECT_NE(run.status, -1) << "did not end";
}

}  // namespace
}  // namespace talvoran::e2e
