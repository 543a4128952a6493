// SPDX-License-Identifier: MIT
// How the program sleeps in each of its waits, measured on build/talvoran:
//
// 1. Wake-ups: the program is brought into each wait (the menu, a typed
//    line, "< Press a key to continue >", the pause, the key wait after a
//    break), on a pseudo-terminal and with its standard streams piped
//    wherever that wait exists, and left alone; the voluntary context
//    switches of /proc/PID/status over the window are its wake-ups. All the
//    runs are left alone at once, so the window is taken once.
// 2. Signal answers: in each wait, the time from a signal to what answers it
//    (the repaint after a window change, the terminal handed back on a stop,
//    the repaint after a continue, "*Break*", the end of the run on TERM and
//    HUP).
// 3. Key to echo: at a prompt on a pseudo-terminal, the time from a typed
//    key to the first byte of its echo.
//
//   idle_waits [SECONDS [KEYS]]   the window (6 s; 0: only the echo) and the
//                                 keys typed (400; 0: no echo)

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace {

using namespace std::chrono_literals;
using talvoran::e2e::PtyOptions;
using talvoran::e2e::PtyTerminal;
using Clock = std::chrono::steady_clock;

struct Setting {
  const char* name;
  bool stdin_pipe;
  bool stdout_pipe;
};
constexpr Setting kSettings[] = {
    {"terminal", false, false},
    {"redirected", true, true},
    {"input piped", true, false},
    {"output piped", false, true},
};

enum class Wait { menu, line, press_a_key, pause, final_key };
struct WaitInfo {
  Wait wait;
  const char* name;
};
constexpr WaitInfo kWaits[] = {
    {Wait::menu, "menu"},
    {Wait::line, "typed line"},
    {Wait::press_a_key, "< Press a key >"},
    {Wait::pause, "pause"},
    {Wait::final_key, "key wait after a break"},
};

// The pause comes from the keyboard only; the key wait at the end is made
// only when both streams are the terminal.
bool exists(Wait w, const Setting& s) {
  if (w == Wait::pause) return !s.stdin_pipe;
  if (w == Wait::final_key) return !s.stdin_pipe && !s.stdout_pipe;
  return true;
}

bool shows(const PtyTerminal& term, const Setting& s, const std::string& text) {
  if (s.stdout_pipe) return term.piped_output().find(text) != std::string::npos;
  return term.screen_dump().find(text) != std::string::npos;
}

struct Run {
  Wait wait;
  const Setting* setting;
  std::unique_ptr<PtyTerminal> term;
  bool ready = false;
};

// Starts the program and brings it into the wait; false when it did not get
// there.
bool enter(Run& run) {
  const Setting& s = *run.setting;
  run.term = std::make_unique<PtyTerminal>(
      PtyOptions{.stdin_pipe = s.stdin_pipe, .stdout_pipe = s.stdout_pipe});
  PtyTerminal& term = *run.term;
  auto reach = [&](const std::string& text) {
    return term.wait_until([&] { return shows(term, s, text); });
  };
  if (!reach("Lat/Lon   Grid   Quit")) return false;
  switch (run.wait) {
    case Wait::menu:
      break;
    case Wait::line:
      term.send("l");
      if (!reach("LAT  (DD.MM)?")) return false;
      break;
    case Wait::press_a_key:
      term.send("l\r\r");
      if (!reach("< Press a key to continue >")) return false;
      break;
    case Wait::pause:
      term.send("\x1b\x13");  // Ctrl+Alt+S
      break;
    case Wait::final_key:
      term.interrupt();
      if (!reach("Hit any key to return to system")) return false;
      break;
  }
  term.settle(200ms);
  return !term.exited();
}

std::optional<long> status_field(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  return std::nullopt;
}

long long scheduled_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  in >> ns;
  return ns;
}

char process_state(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t end = stat.rfind(')');
  return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t output_size(const PtyTerminal& term, const Setting& s) {
  return s.stdout_pipe ? term.piped_output().size() : term.raw().size();
}

// The time until the program writes something after `act`, or none.
std::optional<double> answer_by_output(PtyTerminal& term, const Setting& s,
                                       const std::function<void()>& act) {
  std::size_t before = output_size(term, s);
  auto start = Clock::now();
  act();
  if (!term.wait_until([&] { return output_size(term, s) > before; }, 2s)) return std::nullopt;
  return ms_since(start);
}

// The time until the program has ended on `signal`: it is a zombie, not yet
// reaped, as nothing reads the terminal meanwhile.
std::optional<double> answer_by_exit(PtyTerminal& term, int signal) {
  auto start = Clock::now();
  term.signal(signal);
  while (process_state(term.pid()) != 'Z') {
    if (ms_since(start) > 2000) return std::nullopt;
    std::this_thread::yield();
  }
  return ms_since(start);
}

std::string shown(std::optional<double> ms) {
  if (!ms) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *ms);
  return text;
}

struct Answers {
  std::string winch = "-", stop = "-", cont = "-", brk = "-", term = "-", hup = "-";
};

// The signals in runs that are in the wait: the window change, the stop and
// the continue, then TERM in one run; HUP and INT (after which a redirected
// run ends) each in a run of its own. The stop is an answer of its own: the
// terminal is handed back (a run started here is an orphaned process group,
// for which the kernel does not stop the process; it goes on at once, as
// after a continue).
Answers answer_signals(Run& run) {
  const Setting& s = *run.setting;
  PtyTerminal& term = *run.term;
  Answers a;
  if (!s.stdout_pipe) {
    a.winch = shown(answer_by_output(term, s, [&] { term.resize(30, 100); }));
    term.settle(100ms);
    a.stop = shown(answer_by_output(term, s, [&] { term.signal(SIGTSTP); }));
    term.settle(100ms);
    a.cont = shown(answer_by_output(term, s, [&] { term.signal(SIGCONT); }));
    term.settle(100ms);
  }
  a.term = shown(answer_by_exit(term, SIGTERM));
  Run second{run.wait, run.setting, nullptr};
  if (enter(second)) a.hup = shown(answer_by_exit(*second.term, SIGHUP));
  // The break shows at once where the program acts on it while it waits.
  if (run.wait == Wait::menu || run.wait == Wait::line) {
    Run third{run.wait, run.setting, nullptr};
    if (enter(third))
      a.brk = shown(answer_by_output(*third.term, s, [&] { third.term->interrupt(); }));
  }
  return a;
}

void key_echo(int keys) {
  Run run{Wait::line, &kSettings[0], nullptr};
  if (!enter(run)) return;
  PtyTerminal& term = *run.term;
  std::vector<double> us;
  for (int k = 0; k < keys; ++k) {
    std::size_t before = term.raw().size();
    auto start = Clock::now();
    term.send(k % 2 == 0 ? "1" : "\x7f");  // a digit, then Backspace takes it away
    if (!term.wait_until([&] { return term.raw().size() > before; }, 2s)) break;
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    term.settle(5ms);  // the whole echo is read before the next key
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[static_cast<std::size_t>(q * (us.size() - 1))]; };
  std::printf(
      "\nKey to echo on a pseudo-terminal, %zu keys: median %.0f us, p10 %.0f us, "
      "p90 %.0f us\n",
      us.size(), at(0.5), at(0.1), at(0.9));
}

void measure_waits(double seconds) {
  std::vector<Run> runs;
  for (const WaitInfo& w : kWaits)
    for (const Setting& s : kSettings)
      if (exists(w.wait, s)) runs.push_back({w.wait, &s, nullptr});
  for (Run& run : runs) run.ready = enter(run);

  struct Count {
    long wakeups = 0;
    long long ns = 0;
  };
  auto take = [&](const Run& run) {
    pid_t pid = run.term->pid();
    return Count{status_field(pid, "voluntary_ctxt_switches").value_or(0), scheduled_ns(pid)};
  };
  std::vector<Count> before;
  for (const Run& run : runs) before.push_back(take(run));
  auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double elapsed = ms_since(start) / 1000;

  std::printf(
      "Wake-ups per second (voluntary context switches), each wait left alone %.1f s;\n"
      "in brackets the share of one core in microseconds per second\n\n",
      elapsed);
  std::printf("%-24s", "wait");
  for (const Setting& s : kSettings) std::printf("%20s", s.name);
  std::printf("\n");
  for (const WaitInfo& w : kWaits) {
    std::printf("%-24s", w.name);
    for (const Setting& s : kSettings) {
      std::string cell = "-";
      for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].wait != w.wait || runs[i].setting != &s) continue;
        if (!runs[i].ready || runs[i].term->exited()) {
          cell = "did not wait";
          continue;
        }
        Count after = take(runs[i]);
        char text[48];
        std::snprintf(text, sizeof text, "%.2f (%.0f)",
                      static_cast<double>(after.wakeups - before[i].wakeups) / elapsed,
                      static_cast<double>(after.ns - before[i].ns) / 1e3 / elapsed);
        cell = text;
      }
      std::printf("%20s", cell.c_str());
    }
    std::printf("\n");
  }

  std::printf(
      "\nSignal answers, in ms from the signal to the answer: the repaint after "
      "WINCH,\nthe terminal handed back on TSTP, the repaint after CONT, *Break* on INT, "
      "the end\nof the run on TERM and HUP (\"-\": no such answer in that wait)\n\n");
  std::printf("%-24s%-14s%8s%8s%8s%8s%8s%8s\n", "wait", "setting", "WINCH", "TSTP", "CONT", "INT",
              "TERM", "HUP");
  for (Run& run : runs) {
    if (!run.ready) continue;
    Answers a = answer_signals(run);
    const char* name = "";
    for (const WaitInfo& w : kWaits)
      if (w.wait == run.wait) name = w.name;
    std::printf("%-24s%-14s%8s%8s%8s%8s%8s%8s\n", name, run.setting->name, a.winch.c_str(),
                a.stop.c_str(), a.cont.c_str(), a.brk.c_str(), a.term.c_str(), a.hup.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
  int keys = argc > 2 ? std::atoi(argv[2]) : 400;

  if (seconds > 0) measure_waits(seconds);
  if (keys > 0) key_echo(keys);
  return 0;
}
