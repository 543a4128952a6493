// SPDX-License-Identifier: MIT
// The display of a run whose standard output is redirected while the
// keyboard is the terminal: nothing is drawn, but the console's bell still
// sounds, on the terminal the keys come from. The redirected output gets
// none of it: a bell there would be data.
#pragma once

#include <cstdint>
#include <string>

#include "console/display.h"

namespace talvoran {

class TerminalBell : public Display {
 public:
  // keyboard_fd: the terminal the keys are read from; bell: what sounds its
  // bell (terminfo's bel).
  TerminalBell(int keyboard_fd, std::string bell);
  ~TerminalBell() override;
  TerminalBell(const TerminalBell&) = delete;
  TerminalBell& operator=(const TerminalBell&) = delete;

  void update(const ScreenState& screen) override;
  void finish(const ScreenState& screen) override { update(screen); }

 private:
  int fd_ = -1;
  bool own_fd_ = false;
  std::string bell_;
  std::uint32_t bells_ = 0;  // rings sounded so far
};

}  // namespace talvoran
