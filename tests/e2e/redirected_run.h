// SPDX-License-Identifier: MIT
// The program run with standard input from given bytes and standard output
// to a pipe, with no terminal at all, and what it wrote compared with an
// expected transcript.
//
//   RedirectedRun run = run_redirected("q");
//   run.status;                         // exit status; -1: did not exit normally
//   run.output;                         // every byte of standard output
//   transcript_diff(expected, run.output);  // empty when equal
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace talvoran::e2e {

struct RedirectedRun {
  int status = -1;  // the exit status; -1: it did not exit normally
  int signal = 0;   // the signal that ended it, or 0
  std::string output;
  std::string errors;        // standard error
  bool input_taken = false;  // every byte of the input was written to it
};

// How the standard streams are handed to the program, besides the pipes.
struct StreamSetup {
  bool close_input = false;  // descriptors closed when the program starts
  bool close_output = false;
  bool close_errors = false;
  const char* output_file = nullptr;  // standard output opened on this file (/dev/full)
  std::size_t output_limit = 0;       // the reader of the output goes away after this many bytes
  std::size_t stop_at_output = 0;     // the program is killed once this many bytes have come
  // Standard input this open descriptor instead of a pipe of the input bytes;
  // shared with the caller, so its offset shows how far the program read.
  int input_fd = -1;
  bool output_unread = false;            // standard output a pipe that nobody reads from the start
  bool ignore_sigpipe = false;           // SIGPIPE ignored when the program starts, as nohup does
  std::vector<std::string> arguments{};  // after the program's name
};

RedirectedRun run_redirected(std::string_view input, const StreamSetup& setup = {});

// Starts the program with these descriptors as its standard input and
// output, standard error on /dev/null, no terminal, signals at their
// defaults and an empty environment; the caller waits for it.
pid_t start_program(int input_fd, int output_fd, const std::vector<std::string>& arguments = {});

// A temporary file (already unlinked) holding `bytes`, its offset at
// `offset`, as an earlier reader of the file would have left it; -1 when it
// cannot be made.
int file_holding(const std::string& bytes, off_t offset = 0);

// The program reading `script` from a file while its output is a pipe that
// nobody reads: by the time this returns the pipe (64 KiB) is full and the
// program waits to write more, with much of the file read ahead. The file
// holds `read_before` ahead of the script, already read by an earlier reader.
struct HeldUpRun {
  int input_fd = -1;   // the file, shared with the program
  int output_fd = -1;  // the reading end of the pipe
  pid_t pid = -1;
  bool held_up = false;  // the pipe filled before the deadline
};
HeldUpRun start_held_up(const std::string& script, const std::string& read_before = {});

std::string read_file(const std::string& path);

// A line-by-line difference of two transcripts, each line shown escaped with
// its CR visible: "-" for expected lines missing, "+" for lines got instead.
// Empty when the two are equal byte for byte.
std::string transcript_diff(std::string_view expected, std::string_view actual);

}  // namespace talvoran::e2e
