// SPDX-License-Identifier: MIT
// The processor time the program takes on a pseudo-terminal, from the
// scheduler's own account (schedstat, in nanoseconds):
// - BM_idle_menu: while its menu waits for a key; each iteration is two
//   seconds of the idle menu, and the counters give the share of one core
//   it used, by the scheduler and by the clock ticks of stat.
// - BM_typed_key: for a key typed at the latitude prompt, and the time from
//   its byte written to the terminal until its echo is on the screen; each
//   iteration types a digit and erases it with Backspace, waiting for the
//   screen after each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/pty_terminal.h"

namespace {

using talvoran::e2e::PtyTerminal;

long long scheduled_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

// User and system time so far, in clock ticks.
long processor_ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // after the command name
  std::string field;
  long ticks = 0;
  for (int k = 3; fields >> field && k <= 15; ++k)
    if (k >= 14) ticks += std::stol(field);
  return ticks;
}

void BM_idle_menu(benchmark::State& state) {
  PtyTerminal term;
  if (!term.wait_until([&] { return term.row_text(5) == "Lat/Lon   Grid   Quit"; })) {
    state.SkipWithError("the menu did not come");
    return;
  }
  term.settle();
  double seconds = 0, scheduled = 0, ticks = 0;
  for (auto _ : state) {
    long ticks_before = processor_ticks(term.pid());
    long long ns_before = scheduled_ns(term.pid());
    auto start = std::chrono::steady_clock::now();
    term.settle(std::chrono::seconds(2), std::chrono::seconds(3));  // no output comes
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    scheduled += static_cast<double>(scheduled_ns(term.pid()) - ns_before) / 1e9;
    ticks += static_cast<double>(processor_ticks(term.pid()) - ticks_before) / sysconf(_SC_CLK_TCK);
  }
  state.counters["core_%_scheduler"] = 100 * scheduled / seconds;
  state.counters["core_%_ticks"] = 100 * ticks / seconds;
  term.send("q");
  term.wait_for_exit();
}

BENCHMARK(BM_idle_menu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_typed_key(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  PtyTerminal term;
  const std::string prompt = "LAT  (DD.MM)?";
  if (!term.wait_until([&] { return term.row_text(5) == "Lat/Lon   Grid   Quit"; })) {
    state.SkipWithError("the menu did not come");
    return;
  }
  term.send("l");
  if (!term.wait_until([&] { return term.row_text(5) == prompt; })) {
    state.SkipWithError("the prompt did not come");
    return;
  }
  term.settle();
  double echo_seconds = 0;
  long long scheduled_before = scheduled_ns(term.pid());
  for (auto _ : state) {
    auto start = Clock::now();
    term.send("5");
    bool echoed = term.wait_until([&] { return term.row_text(5) == prompt + " 5"; });
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    echo_seconds += elapsed;
    term.send("\x7f");
    if (!echoed || !term.wait_until([&] { return term.row_text(5) == prompt; })) {
      state.SkipWithError("the echo did not come");
      return;
    }
  }
  double keys = 2.0 * static_cast<double>(state.iterations());
  state.counters["echo_us"] = echo_seconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["cpu_us_per_key"] =
      static_cast<double>(scheduled_ns(term.pid()) - scheduled_before) / 1e3 / keys;
  // Ctrl+C breaks into the line; any key then ends the run.
  term.send("\x03");
  term.wait_until([&] { return term.screen_dump().find("Hit any key") != std::string::npos; });
  term.send(" ");
  term.wait_for_exit();
}

BENCHMARK(BM_typed_key)->Iterations(500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
