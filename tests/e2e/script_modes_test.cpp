// SPDX-License-Identifier: MIT
// The command line's conversions and line filter run as a script runs them:
// their answers are the screens' answers, the filter answers each line as
// it comes and keeps its memory whatever the input, and a stream that fails
// is a failure.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "redirected_run.h"

namespace talvoran::e2e {
namespace {

struct Position {
  std::string lat, lon;
};

std::vector<std::string> lines_of(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

// The values typed at the prompts of every transcript, where they are plain
// numbers and squares that a prompt takes at once (no "Redo from start").
// A number of at most 3 digits and 6 decimals, with a minus sign or none.
bool plain_number(const std::string& text) {
  std::size_t at = text.rfind('-', 0) == 0 ? 1 : 0, point = text.find('.');
  std::string whole = text.substr(at, point - at);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  auto digits = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(whole) && digits(fraction) && whole.size() <= 3 && fraction.size() <= 6 &&
         (point == std::string::npos || !fraction.empty()) && !(whole + fraction).empty();
}

// Letters and digits, at most 8, and blanks after them.
bool plain_square(const std::string& text) {
  std::size_t end =
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  if (end == std::string::npos) end = text.size();
  return end <= 8 && text.find_first_not_of(' ', end) == std::string::npos;
}

void add_transcripts_values(std::vector<Position>& positions, std::vector<std::string>& squares) {
  DIR* dir = opendir(TEST_DATA_DIR);
  ASSERT_NE(dir, nullptr);
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".out") continue;
    std::vector<std::string> rows = lines_of(read_file(TEST_DATA_DIR "/" + name), "\r\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string lat = "LAT  (DD.MM)? ", lon = "LON (DDD.MM)? ", grid = "Grid square? ";
      if (rows[i].rfind(lat, 0) == 0 && i + 1 < rows.size() && rows[i + 1].rfind(lon, 0) == 0) {
        Position p{rows[i].substr(lat.size()), rows[i + 1].substr(lon.size())};
        if (plain_number(p.lat) && plain_number(p.lon)) positions.push_back(p);
      }
      if (rows[i].rfind(grid, 0) == 0 && plain_square(rows[i].substr(grid.size())))
        squares.push_back(rows[i].substr(grid.size()));
    }
  }
  closedir(dir);
}

// DD.MM values with 0 to 4 decimals a little past both ends of each range,
// the edges themselves, and squares of every length, in and out of range.
void add_generated_values(std::vector<Position>& positions, std::vector<std::string>& squares) {
  std::mt19937 random(27);
  auto value = [&](int limit) {
    std::uniform_int_distribution<int> whole(-limit - 1, limit), decimals(0, 4), digit(0, 9);
    int n = decimals(random);
    std::string text = std::to_string(whole(random));
    if (n > 0) text += '.';
    for (int i = 0; i < n; ++i) text += static_cast<char>('0' + digit(random));
    return text;
  };
  for (int i = 0; i < 3000; ++i) positions.push_back({value(90), value(180)});
  for (const char* lat : {"90", "-90", "0", "-0", "90.01", "-90.01"})
    for (const char* lon : {"180", "-180", "0", "180.01", "-180.01", "179.59"})
      positions.push_back({lat, lon});
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@[`{/:";
  std::uniform_int_distribution<int> length(1, 7), pick(0, static_cast<int>(alphabet.size()) - 1);
  std::uniform_int_distribution<int> field(0, 18), digit(0, 9), sub(0, 23);
  for (int i = 0; i < 1500; ++i) {
    std::string any;
    for (int n = length(random); n > 0; --n)
      any += alphabet[static_cast<std::size_t>(pick(random))];
    squares.push_back(any);
    std::string valid = {
        static_cast<char>('A' + field(random) % 18), static_cast<char>('a' + field(random)),
        static_cast<char>('0' + digit(random)),      static_cast<char>('0' + digit(random)),
        static_cast<char>('a' + sub(random)),        static_cast<char>('A' + sub(random))};
    squares.push_back(valid.substr(0, static_cast<std::size_t>(2 * (i % 3 + 1))));
  }
}

// What each screen showed, one entry a conversion ("" where it went back to
// the menu): the output cut at each drawing of the menu.
std::vector<std::string> screens_answers(const std::string& output, bool grid) {
  const std::string menu = "TALVORAN          By Tollandor (QZ0XX)";
  std::vector<std::string> answers;
  std::size_t at = output.find(menu);
  while (at != std::string::npos) {
    std::size_t next = output.find(menu, at + 1);
    std::string screen = output.substr(at, next == std::string::npos ? next : next - at);
    at = next;
    if (next == std::string::npos) break;  // the menu that q ends
    auto shown = [&](const std::string& label) {
      std::size_t from = screen.find(label);
      if (from == std::string::npos) return std::string();
      from += label.size();
      return screen.substr(from, screen.find('\r', from) - from);
    };
    if (grid) {
      answers.push_back(shown("Grid square = ").substr(0, 6));
      continue;
    }
    // " 32.28 " and "-.02 " in the filter's form: no blanks, a zero before a point.
    auto ddmm = [](std::string text) {
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      std::size_t point = text[0] == '-' ? 1 : 0;
      if (text.size() > point && text[point] == '.') text.insert(point, "0");
      return text;
    };
    std::string lat = shown("LAT   (DD.MM) =");
    answers.push_back(lat.empty() ? "" : ddmm(lat) + " " + ddmm(shown("LON  (DDD.MM) =")));
  }
  return answers;
}

TEST(ScriptModes, TheFilterAnswersAsTheScreensDo) {
  std::vector<Position> positions;
  std::vector<std::string> squares;
  add_transcripts_values(positions, squares);
  ASSERT_FALSE(positions.empty());
  ASSERT_GE(squares.size(), 3u);
  add_generated_values(positions, squares);

  // A key after each screen's answer; at the menu, after a value that sent
  // the screen back, the keys that follow are ignored.
  std::string keys, lines;
  for (const Position& p : positions) {
    keys += "l" + p.lat + "\r" + p.lon + "\r ";
    lines += p.lat + " " + p.lon + "\n";
  }
  RedirectedRun screens = run_redirected(keys + "q");
  RedirectedRun filter = run_redirected(lines, {.arguments = {"-l"}});
  std::vector<std::string> shown = screens_answers(screens.output, true);
  std::vector<std::string> answered = lines_of(filter.output);
  ASSERT_EQ(shown.size(), positions.size());
  ASSERT_EQ(answered.size(), positions.size());
  std::size_t rejected = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(answered[i], shown[i]) << positions[i].lat << " " << positions[i].lon;
    rejected += shown[i].empty();
  }
  EXPECT_GT(rejected, 50u);  // the ranges' ends were met
  EXPECT_EQ(filter.status, 1);

  keys.clear();
  lines.clear();
  for (const std::string& s : squares) {
    keys += "g" + s + "\r ";
    lines += s + "\n";
  }
  screens = run_redirected(keys + "q");
  filter = run_redirected(lines, {.arguments = {"-g"}});
  shown = screens_answers(screens.output, false);
  answered = lines_of(filter.output);
  ASSERT_EQ(shown.size(), squares.size());
  ASSERT_EQ(answered.size(), squares.size());
  rejected = 0;
  for (std::size_t i = 0; i < squares.size(); ++i) {
    EXPECT_EQ(answered[i], shown[i]) << squares[i];
    rejected += shown[i].empty();
  }
  EXPECT_GT(rejected, 500u);
  EXPECT_LT(rejected, squares.size() - 1000);
}

// One conversion from the arguments is the same answer as its line.
TEST(ScriptModes, AnArgumentIsAnsweredAsItsLine) {
  RedirectedRun one = run_redirected("", {.arguments = {"-l", "-33.52", "-151.13"}});
  EXPECT_EQ(one.output, "QF56OD\n");
  EXPECT_EQ(one.status, 0);
  one = run_redirected("", {.arguments = {"-g", "em12"}});
  EXPECT_EQ(one.output, "32.28 97.02\n");
  RedirectedRun bad = run_redirected("", {.arguments = {"-l", "91", "0"}});
  EXPECT_EQ(bad.output, "");
  EXPECT_EQ(bad.errors, "talvoran: latitude out of range\n");
  EXPECT_EQ(bad.status, 1);
}

struct Child {
  pid_t pid = -1;
  int input = -1;   // the writing end of its standard input
  int output = -1;  // the reading end of its standard output
};

Child start_filter(const char* mode) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  Child child{start_program(in[0], out[1], {mode}), in[1], out[0]};
  close(in[0]);
  close(out[1]);
  return child;
}

// Reads until `want` bytes have come, the output ends, or the deadline
// passes.
std::string read_some_output(int fd, std::size_t want,
                             std::chrono::milliseconds deadline = kDeadline) {
  std::string got;
  auto end = std::chrono::steady_clock::now() + deadline;
  while (got.size() < want && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

bool write_whole(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A program that writes a line and waits for its answer gets it while its
// input is still open; a line of 16 MiB, and 2 MiB of lines, go through in
// the memory of a short input.
// The most memory the filter held on one short line, in kB: what the
// program needs whatever its input (a sanitizer's build needs much more).
long short_input_memory() {
  Child child = start_filter("-g");
  if (child.pid <= 0 || !write_whole(child.input, "em12\n")) return -1;
  close(child.input);
  read_some_output(child.output, SIZE_MAX);
  close(child.output);
  int status = 0;
  rusage usage{};
  if (wait4(child.pid, &status, 0, &usage) != child.pid) return -1;
  return usage.ru_maxrss;
}

TEST(ScriptModes, TheFilterAnswersEachLineAsItComesInTheSameMemory) {
  const long least = short_input_memory();
  ASSERT_GT(least, 0);
  Child child = start_filter("-g");
  ASSERT_GT(child.pid, 0);
  ASSERT_TRUE(write_whole(child.input, "em12\n"));
  EXPECT_EQ(read_some_output(child.output, 12), "32.28 97.02\n");
  ASSERT_TRUE(write_whole(child.input, "AS\r\n"));
  EXPECT_EQ(read_some_output(child.output, 13), "95.28 169.02\n");

  const std::string block(1 << 20, 'a'), lines = [] {
    std::string s;
    while (s.size() < (1 << 20)) s += "JJ00AA\n";
    return s;
  }();
  // The answers are read as they come, so that the filter never waits on
  // its output while this writes.
  pid_t reader = fork();
  if (reader == 0) {
    close(child.input);
    // To the end of the output, however slowly an emulated processor gets there.
    std::string all = read_some_output(child.output, SIZE_MAX, std::chrono::minutes(5));
    std::size_t answers = 0;
    for (std::size_t at = 0; (at = all.find("0.01 -0.02\n", at)) != std::string::npos; ++at)
      ++answers;
    _exit(all.rfind("\n89.58 -179.57\n") == all.size() - 15 && answers == 2 * 149797 ? 0 : 1);
  }
  close(child.output);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(write_whole(child.input, block));
  ASSERT_TRUE(write_whole(child.input, "\n"));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(write_whole(child.input, lines));
  ASSERT_TRUE(write_whole(child.input, "RR99XX\n"));
  close(child.input);
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child.pid, &status, 0, &usage), child.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;  // the long line
  EXPECT_LT(usage.ru_maxrss, least + 8 * 1024) << "kB, against " << least << " for one line";
  int read_status = 0;
  waitpid(reader, &read_status, 0);
  EXPECT_EQ(read_status, 0) << "the answers that came";
}

// An input that cannot be read is a failure with the system's reason; an
// output that cannot be written ends the run as it ends the screens'.
TEST(ScriptModes, StreamsThatFailAreFailures) {
  int directory = open("/", O_RDONLY | O_DIRECTORY);
  RedirectedRun unread = run_redirected("", {.input_fd = directory, .arguments = {"-l"}});
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.errors, "talvoran: cannot read standard input: Is a directory\n");
  close(directory);

  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"-l", "0", "0"}, std::vector<std::string>{"-g"}}) {
    std::string name = arguments[0];
    RedirectedRun full =
        run_redirected("em12\n", {.output_file = "/dev/full", .arguments = arguments});
    EXPECT_EQ(full.status, 1) << name;
    EXPECT_EQ(full.errors, "talvoran: cannot write standard output: No space left on device\n")
        << name;
    for (bool ignored : {false, true}) {
      RedirectedRun gone = run_redirected(
          "em12\n", {.output_unread = true, .ignore_sigpipe = ignored, .arguments = arguments});
      EXPECT_EQ(gone.signal, SIGPIPE) << name << ignored;
      EXPECT_EQ(gone.errors, "") << name << ignored;
    }
  }
  // A closed standard error loses the reasons, not the answers or the status.
  RedirectedRun quiet = run_redirected("zz\nem12\n", {.close_errors = true, .arguments = {"-g"}});
  EXPECT_EQ(quiet.output, "\n32.28 97.02\n");
  EXPECT_EQ(quiet.status, 1);
}

}  // namespace
}  // namespace talvoran::e2e
