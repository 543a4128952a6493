// The program run with standard input from given bytes and standard output
// to a pipe, with no terminal at all, and what it wrote compared with an
// expected transcript.
//
//   RedirectedRun run = run_redirected("q");
//   run.status;                         // exit status; -1: did not exit normally
//   run.output;                         // every byte of standard output
//   transcript_diff(expected, run.output);  // empty when equal
#pragma once

#include <string>
#include <string_view>

namespace talvoran::e2e {

struct RedirectedRun {
  int status = -1;
  std::string output;
  std::string errors;  // standard error
};

RedirectedRun run_redirected(std::string_view input);
// The same with standard input an open file descriptor (shared with the
// caller, so its offset shows how far the program read).
RedirectedRun run_redirected_from(int input_fd);
RedirectedRun run_redirected(std::string_view input, int input_fd);

std::string read_file(const std::string& path);

// A line-by-line difference of two transcripts, each line shown escaped with
// its CR visible: "-" for expected lines missing, "+" for lines got instead.
// Empty when the two are equal byte for byte.
std::string transcript_diff(std::string_view expected, std::string_view actual);

}  // namespace talvoran::e2e
