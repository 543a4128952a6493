// SPDX-License-Identifier: MIT
// The whole-run record of the console: the screen model, the key queue, the
// control requests, and the devices under them. main creates one and passes
// it down by reference.
#pragma once

#include <cstdint>

#include "console/byte_sink.h"
#include "console/display.h"
#include "console/key_count.h"
#include "console/key_queue.h"
#include "console/key_source.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/run_error.h"
#include "console/screen.h"

namespace talvoran {

struct ControlRequests {
  bool break_requested = false;
  bool pause_requested = false;
  bool echo_requested = false;
  bool paused = false;
  bool printer_echo = false;
};

struct Devices {
  Display& display;
  KeySource& keys;
  ByteSink& output;  // standard output when it is not the console
  Printer& printer;
};

// What the keyboard keeps of its own looks at the key source, changed by
// console/keyboard.* alone.
struct KeyboardLooks {
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};
  const volatile std::sig_atomic_t* quiet_unless;  // KeySource::quiet_unless()
  std::uint32_t unshown = 0;                       // looks since the output was last shown
  // Console::work_done at the last look that found no key; kNone after a
  // look that gave one.
  std::uint64_t work_at_empty_look = kNone;
};

struct Console {
  explicit Console(Devices d, bool input_console = true, bool output_console = true)
      : devices(d),
        input_is_console(input_console),
        output_is_console(output_console),
        looks{d.keys.quiet_unless()} {}

  Devices devices;
  const bool input_is_console;
  const bool output_is_console;

  ScreenState screen;
  KeyQueue key_queue;
  ControlRequests requests;
  bool input_ended = false;  // a redirected standard input has no more bytes
  // Keys taken from the queue for the program's use (discarded ones are not
  // counted): where a redirected input stands. A signal handler that ends the
  // run reads it too.
  KeyCount keys_taken;
  int output_column = 1;  // the fit rule's column on a redirected output
  // The program's work: moved by each step of another number, each print,
  // each control request taken and each key read for a typed line, and by
  // nothing else. A look at the keyboard may sleep only when it has not
  // moved since the keyboard's last look that found no key: the program then
  // does nothing but look.
  std::uint64_t work_done = 0;
  KeyboardLooks looks;     // the keyboard's own
  bool echo_held = false;  // a prompted input's line is being edited
  ErrorLocation step{};    // the program step now running, for error reports
};

}  // namespace talvoran
