// SPDX-License-Identifier: MIT
// Standard streams the parent left closed, and an output that refuses what
// is written to it. The program never reads or writes its own pipes in
// their place, and a failed output ends the run instead of going unnoticed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "pty_terminal.h"
#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

constexpr std::string_view kFailureText = "talvoran: cannot write standard output: ";

std::string menu_transcript() {
  return read_file(std::string(TEST_DATA_DIR) + "/quit.out");
}

// Conversions, over and over: output all along, and far more input than
// any pipe holds.
std::string long_script() {
  std::string script;
  while (script.size() < (1u << 20)) script += "l32.47\r96.48\rk";
  return script;
}

TEST(ClosedStreams, AClosedInputIsAnEndedInput) {
  for (bool close_errors : {false, true}) {
    RedirectedRun run = run_redirected("", {.close_input = true, .close_errors = close_errors});
    EXPECT_EQ(run.status, 0) << close_errors;
    EXPECT_EQ(transcript_diff(menu_transcript(), run.output), "") << close_errors;
  }
}

// The output is closed too: the first write fails, as it would on the
// closed descriptor.
TEST(ClosedStreams, AClosedOutputIsAFailedOutput) {
  RedirectedRun run = run_redirected("", {.close_input = true, .close_output = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, std::string(kFailureText) + "Bad file descriptor\n");
}

TEST(FailedOutput, AFullDiskEndsTheRunWithAMessageAndStatus1) {
  RedirectedRun run = run_redirected(long_script(), {.output_file = "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, std::string(kFailureText) + "No space left on device\n");
  EXPECT_FALSE(run.input_taken);
}

// As with | head -c 100: the run ends at once, as SIGPIPE ends a program,
// and shells report nothing for it.
TEST(FailedOutput, AReaderThatGoesAwayEndsTheRunAsSigpipeDoes) {
  RedirectedRun run = run_redirected(long_script(), {.output_limit = 100});
  EXPECT_EQ(run.signal, SIGPIPE);
  EXPECT_EQ(run.errors, "");
  EXPECT_FALSE(run.input_taken);
}

// An input that never keeps the run waiting: the menu is written all the
// same, while the run goes on reading.
TEST(Output, IsNotHeldBackByAnInputThatNeverWaits) {
  int zeros = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zeros, 0);
  std::string menu = menu_transcript();
  RedirectedRun run = run_redirected("", {.stop_at_output = menu.size(), .input_fd = zeros});
  close(zeros);
  EXPECT_EQ(run.output, menu);
  EXPECT_EQ(run.signal, SIGKILL);  // still running when the menu had come
}

TEST(FailedOutput, TheTerminalIsHandedBackBeforeTheEnd) {
  PtyTerminal term({.stdout_pipe = true});
  term.close_stdout_pipe();
  ASSERT_TRUE(term.wait_until([&] { return term.exited(); }));
  EXPECT_EQ(term.exit_signal(), SIGPIPE);
  EXPECT_TRUE(term.termios_restored());
}

}  // namespace
}  // namespace talvoran::e2e
