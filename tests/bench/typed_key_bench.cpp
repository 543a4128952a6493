// SPDX-License-Identifier: MIT
// A key typed on a pseudo-terminal at the latitude prompt: the time from its
// byte written to the terminal until its echo is on the screen, and the
// processor time the program spends on it (the scheduler's account, per
// key). Each iteration types a digit and erases it with Backspace, waiting
// for the screen after each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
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
