// SPDX-License-Identifier: MIT
// The whole program beside the peer locator library on the same bulk work:
// 20,000 positions (the L screen) and 20,000 grid squares (the G screen),
// generated once, each set run from a file to a file through build/talvoran
// twice, by the screens (its input and output redirected, so every key goes
// through the console model) and by its line filter (talvoran -l, -g, on the
// peer's own input), and through peer_locator (one library call and one
// printf a conversion). The filter's answers must be the screens', line for
// line.
// The runs of the three alternate, their order turned every round; each
// figure is the median over the rounds, the least in brackets, and the ratio
// is the program's median wall time over the peer's.
//
// The rows "L" and "G" are the screens, "L -l" and "G -g" the filter.
//
//   peer_bench [rounds]     (default 15)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kConversions = 20000;

struct Inputs {
  std::string program;  // the keys typed at the menu and the screens
  std::string peer;     // one line a conversion
};

std::string ddmm(int degrees, int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%d.%02d", degrees < 0 ? "-" : "", std::abs(degrees), minutes);
  return text;
}

// DD.MM latitudes and longitudes with minutes 00 to 59, west positive.
Inputs positions() {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> latitude(-89, 89), longitude(-179, 179), minutes(0, 59);
  Inputs in;
  for (int i = 0; i < kConversions; ++i) {
    std::string lat = ddmm(latitude(random), minutes(random));
    std::string lon = ddmm(longitude(random), minutes(random));
    in.program += "l" + lat + "\r" + lon + "\r ";
    in.peer += lat + " " + lon + "\n";
  }
  in.program += "q";
  return in;
}

// Six-character squares, the subsquare in lower case as people type it.
Inputs squares() {
  std::mt19937 random(4);
  std::uniform_int_distribution<int> field(0, 17), digit(0, 9), sub(0, 23);
  Inputs in;
  for (int i = 0; i < kConversions; ++i) {
    std::string square;
    square += static_cast<char>('A' + field(random));
    square += static_cast<char>('A' + field(random));
    square += static_cast<char>('0' + digit(random));
    square += static_cast<char>('0' + digit(random));
    square += static_cast<char>('a' + sub(random));
    square += static_cast<char>('a' + sub(random));
    in.program += "g" + square + "\r ";
    in.peer += square + "\n";
  }
  in.program += "q";
  return in;
}

// A temporary file, already unlinked, holding `bytes`.
struct TempFile {
  explicit TempFile(const std::string& bytes = {}) {
    char name[] = "/tmp/talvoran-peer-XXXXXX";
    fd = ::mkstemp(name);
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    ::unlink(name);
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) throw std::runtime_error("cannot write a temporary file");
      done += static_cast<std::size_t>(n);
    }
  }
  ~TempFile() { ::close(fd); }
  std::string contents() const {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }
  int fd;
};

struct Run {
  double wall_ms = 0;
  double processor_ms = 0;  // user and system time of the child
  std::string output;
};

double now_ms() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `argv` with standard input the input file, from its start, and
// standard output a new file (so that no reader of a pipe can hold up
// either program); the time is from the fork to the child's end.
Run run(const std::vector<const char*>& argv, const TempFile& input) {
  TempFile output;
  std::string path = "/proc/self/fd/" + std::to_string(input.fd);
  Run result;
  double start = now_ms();
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(path.c_str(), O_RDONLY);
    if (in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(output.fd, 1);
    ::close(in);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  result.wall_ms = now_ms() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(argv[0]) + " failed");
  auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  result.processor_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  result.output = output.contents();
  return result;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The answers of the two programs side by side: the grid squares of the L
// screen, the DD.MM pairs of the G screen. Returns how many differ. On the L
// screen a position on the edge of a subsquare (longitude minutes a multiple
// of 5, latitude minutes one of 2.5) may land on either side: the program
// reads 32.05 as the single just below it, the peer as a double.
std::size_t differing_answers(const std::string& program, const std::string& peer, bool grid) {
  std::vector<std::string> ours;
  if (grid) {
    const std::string label = "Grid square = ";
    for (std::size_t at = program.find(label); at != std::string::npos;
         at = program.find(label, at + 1))
      ours.push_back(program.substr(at + label.size(), 6));
  } else {
    // "LAT   (DD.MM) = 32.28 \r\nLON  (DDD.MM) = 97.02 \r\n" against "32.28 97.02".
    auto number = [](std::string text) {
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      double value = std::strtod(text.c_str(), nullptr);
      char shown[32];
      std::snprintf(shown, sizeof shown, "%.2f", value);
      return std::string(shown);
    };
    const std::string lat = "LAT   (DD.MM) =", lon = "LON  (DDD.MM) =";
    for (std::size_t at = program.find(lat); at != std::string::npos;
         at = program.find(lat, at + 1)) {
      std::size_t a = at + lat.size(), b = program.find(lon, a);
      std::size_t end = program.find('\r', b);
      ours.push_back(number(program.substr(a, program.find('\r', a) - a)) + " " +
                     number(program.substr(b + lon.size(), end - b - lon.size())));
    }
  }
  std::size_t differ = 0, line = 0;
  for (std::size_t at = 0; at < peer.size(); ++line) {
    std::size_t end = peer.find('\n', at);
    std::string theirs = peer.substr(at, end - at);
    if (theirs.rfind("-0.00", 0) == 0) theirs.erase(0, 1);
    if (std::size_t z = theirs.find(" -0.00"); z != std::string::npos) theirs.erase(z + 1, 1);
    if (line >= ours.size() || ours[line] != theirs) ++differ;
    at = end + 1;
  }
  return differ + (ours.size() > line ? ours.size() - line : 0);
}

// The screens' answers in the filter's form, one a line: the squares, or the
// DD.MM pairs without their blanks and with a zero before a leading point.
std::string screens_as_lines(const std::string& program, bool grid) {
  std::string lines;
  auto ddmm = [](std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    std::size_t point = text[0] == '-' ? 1 : 0;
    if (text[point] == '.') text.insert(point, "0");
    return text;
  };
  const std::string square = "Grid square = ", lat = "LAT   (DD.MM) =", lon = "LON  (DDD.MM) =";
  const std::string& label = grid ? square : lat;
  for (std::size_t at = program.find(label); at != std::string::npos;
       at = program.find(label, at + 1)) {
    if (grid) {
      lines += program.substr(at + square.size(), 6) + "\n";
      continue;
    }
    std::size_t a = at + lat.size(), b = program.find(lon, a) + lon.size();
    lines += ddmm(program.substr(a, program.find('\r', a) - a)) + " " +
             ddmm(program.substr(b, program.find('\r', b) - b)) + "\n";
  }
  return lines;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double least(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

struct Figures {
  std::vector<double> wall, processor;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: peer_bench [rounds]\n");
    return 2;
  }
  try {
    struct Set {
      const char* name;
      const char* mode;
      Inputs inputs;
      const char* answer;  // what the program prints once a conversion
      int conversions;
    };
    // The last set is the start and end of a run alone, for scale.
    Set sets[] = {{"L", "L", positions(), "Grid square = ", kConversions},
                  {"G", "G", squares(), "LAT   (DD.MM) =", kConversions},
                  {"none", "L", {"q", ""}, "Grid square = ", 0}};
    const std::vector<const char*> program = {TALVORAN_BINARY, nullptr};
    const std::vector<const char*> filters[] = {{TALVORAN_BINARY, "-l", nullptr},
                                                {TALVORAN_BINARY, "-g", nullptr}};

    std::printf("%d conversions a run, %d rounds, the two programs' runs interleaved\n",
                kConversions, rounds);
    std::printf("%-6s %18s %20s %8s %10s %10s %8s\n", "", "talvoran ms", "peer ms", "ratio",
                "cpu ms", "peer cpu", "ratio");
    for (Set& set : sets) {
      const std::vector<const char*> peer = {PEER_BINARY, set.mode, nullptr};
      TempFile program_input(set.inputs.program), peer_input(set.inputs.peer);
      // The three runs of a round in an order that turns every round.
      Figures figures[3];  // the screens, the filter, the peer
      std::string outputs[3];
      const std::vector<const char*>* commands[3] = {&program, &filters[set.mode[0] == 'G'], &peer};
      const TempFile* inputs[3] = {&program_input, &peer_input, &peer_input};
      for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
          int which = (round + k) % 3;
          Run r = run(*commands[which], *inputs[which]);
          figures[which].wall.push_back(r.wall_ms);
          figures[which].processor.push_back(r.processor_ms);
          outputs[which] = std::move(r.output);
        }
      }
      Figures &ours = figures[0], &filter = figures[1], &theirs = figures[2];
      const std::string &our_output = outputs[0], &their_output = outputs[2];
      auto answers = static_cast<std::size_t>(set.conversions);
      if (count(our_output, set.answer) != answers || count(their_output, "\n") != answers) {
        std::fprintf(stderr, "%s: a program did not give %zu answers\n", set.name, answers);
        return 1;
      }
      auto cell = [](const std::vector<double>& v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f (%.1f)", median(v), least(v));
        return std::string(text);
      };
      auto row = [&](const std::string& name, const Figures& f) {
        std::printf("%-6s %18s %20s %8.2f %10.1f %10.1f %8.2f\n", name.c_str(),
                    cell(f.wall).c_str(), cell(theirs.wall).c_str(),
                    median(f.wall) / median(theirs.wall), median(f.processor),
                    median(theirs.processor), median(f.processor) / median(theirs.processor));
      };
      row(set.name, ours);
      if (answers == 0) continue;
      row(std::string(set.name) + " -" + static_cast<char>(set.mode[0] + ('a' - 'A')), filter);
      if (outputs[1] != screens_as_lines(our_output, set.name[0] == 'L')) {
        std::fprintf(stderr, "%s: the filter's answers are not the screens'\n", set.name);
        return 1;
      }
      std::printf("     output bytes a conversion: %.1f and %.1f; answers that differ: %zu\n",
                  static_cast<double>(our_output.size()) / kConversions,
                  static_cast<double>(their_output.size()) / kConversions,
                  differing_answers(our_output, their_output, set.name[0] == 'L'));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "peer_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
