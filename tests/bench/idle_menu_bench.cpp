// SPDX-License-Identifier: MIT
// The processor time the program takes while its menu waits for a key, run
// on a pseudo-terminal: each iteration is two seconds of the idle menu, and
// the counters give the share of one core it used, from the scheduler's own
// account (schedstat, in nanoseconds) and from the clock ticks of stat.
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

}  // namespace
