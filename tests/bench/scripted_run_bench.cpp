// SPDX-License-Identifier: MIT
// The whole program in a script: a generated run of conversions piped
// through build/talvoran, as a scripting user runs it. Reports microseconds
// per conversion, and the system calls per conversion counted in a second,
// traced run of the same script (tracing slows the run, so it is not timed).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kConversions = 20000;

// L and G conversions in turn, each answered by the key that ends its
// screen, then Q.
const std::string& script() {
  static const std::string text = [] {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> latitude(-89, 89), longitude(-179, 179), minutes(0, 59);
    std::uniform_int_distribution<int> letter(0, 17), digit(0, 9), sub(0, 23);
    std::string s;
    for (int i = 0; i < kConversions; ++i) {
      if (i % 2 == 0) {
        s += "l" + std::to_string(latitude(random)) + "." + std::to_string(minutes(random)) + "\r" +
             std::to_string(longitude(random)) + "." + std::to_string(minutes(random)) + "\r ";
      } else {
        s += "g";
        s += static_cast<char>('A' + letter(random));
        s += static_cast<char>('A' + letter(random));
        s += static_cast<char>('0' + digit(random));
        s += static_cast<char>('0' + digit(random));
        s += static_cast<char>('a' + sub(random));
        s += static_cast<char>('a' + sub(random));
        s += "\r ";
      }
    }
    return s + "q";
  }();
  return text;
}

struct Pipes {
  int input[2];
  int output[2];
};

// Starts the program on two pipes; with `traced` it stops at its exec for the
// tracer (this thread).
pid_t start(Pipes& p, bool traced) {
  if (::pipe(p.input) != 0 || ::pipe(p.output) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p.input[0], 0);
    ::dup2(p.output[1], 1);
    for (int fd : {p.input[0], p.input[1], p.output[0], p.output[1]}) ::close(fd);
    if (traced) {
      ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      ::raise(SIGSTOP);
    }
    ::execl(TALVORAN_BINARY, TALVORAN_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(p.input[0]);
  ::close(p.output[1]);
  return pid;
}

// Feeds the script and drains the output on their own threads, so that
// neither pipe can fill up while this thread waits for the program.
struct Traffic {
  Traffic(const Pipes& p) {
    writer = std::thread([fd = p.input[1]] {
      const std::string& s = script();
      for (std::size_t done = 0; done < s.size();) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    reader = std::thread([this, fd = p.output[0]] {
      char buffer[65536];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes += static_cast<std::size_t>(n);
      ::close(fd);
    });
  }
  ~Traffic() {
    writer.join();
    reader.join();
  }
  std::thread writer, reader;
  std::size_t bytes = 0;
};

void BM_scripted_run(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double seconds = 0;
  std::size_t output = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    Pipes p;
    pid_t pid = start(p, false);
    {
      Traffic traffic(p);
      int status;
      ::waitpid(pid, &status, 0);
      output = traffic.bytes;
    }
    seconds += std::chrono::duration<double>(Clock::now() - begin).count();
  }
  state.counters["us_per_conversion"] =
      seconds * 1e6 / (static_cast<double>(state.iterations()) * kConversions);
  state.counters["output_bytes"] = static_cast<double>(output);
}

// The number of the system call a traced program has stopped at; -1 where
// this processor's registers are not read here (the calls still count).
long system_call_number(pid_t pid) {
#if defined(__x86_64__)
  user_regs_struct regs;
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &regs) == 0) return static_cast<long>(regs.orig_rax);
#else
  (void)pid;
#endif
  return -1;
}

// One traced run: every system call the program makes, by kind.
void BM_scripted_run_system_calls(benchmark::State& state) {
  std::map<long, long> calls;
  for (auto _ : state) {
    calls.clear();
    Pipes p;
    pid_t pid = start(p, true);
    int status;
    ::waitpid(pid, &status, 0);  // stopped before its exec
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    Traffic traffic(p);
    bool entering = true;
    for (;;) {
      ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
      if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80)) {
        if (entering) ++calls[system_call_number(pid)];
        entering = !entering;
      }
    }
  }
  auto per = [&](long count) { return static_cast<double>(count) / kConversions; };
  long total = 0;
  for (auto [number, count] : calls) total += count;
  state.counters["calls_per_conversion"] = per(total);
  state.counters["read"] = per(calls[SYS_read]);
  state.counters["write"] = per(calls[SYS_write]);
#if defined(SYS_poll)
  state.counters["poll"] = per(calls[SYS_poll] + calls[SYS_ppoll]);
#else
  state.counters["poll"] = per(calls[SYS_ppoll]);
#endif
}

// Five runs; the machine's other work only ever adds time, so the least is
// shown beside the median.
BENCHMARK(BM_scripted_run)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_scripted_run_system_calls)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
