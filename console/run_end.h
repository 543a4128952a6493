// SPDX-License-Identifier: MIT
// The one door by which anything inside a run ends it. ProgramEnd unwinds the
// program to run_to_end (program_end.h), the only place that catches it and
// finishes the run; nothing below the end of the run reaches it another way.
#pragma once

namespace talvoran {

struct ProgramEnd {
  enum class Reason { quit, break_key };
  Reason reason;
};

// The orderly end: Q at the menu, or a redirected input that has ended while
// a key is polled. No text, no key wait.
[[noreturn]] inline void end_program() {
  throw ProgramEnd{ProgramEnd::Reason::quit};
}

// The break: the keys typed ahead are discarded, "*Break*" is printed at the
// cursor and the key wait follows.
[[noreturn]] inline void break_program() {
  throw ProgramEnd{ProgramEnd::Reason::break_key};
}

}  // namespace talvoran
