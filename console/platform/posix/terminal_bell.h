// SPDX-License-Identifier: MIT
// The display of a run whose standard output is redirected while the
// keyboard is the terminal: nothing is drawn, but the console's bell still
// sounds, on the terminal the keys come from, and its keypad transmit mode
// is on for the run (so that its keys send what terminfo says). The
// redirected output gets none of it: a bell there would be data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/display.h"

namespace talvoran {

class TerminalBell : public Display {
 public:
  // keyboard_fd: the terminal the keys are read from; bell: what sounds its
  // bell (terminfo's bel); keypad_on and keypad_off: smkx and rmkx.
  TerminalBell(int keyboard_fd, std::string bell, std::string keypad_on = {},
               std::string keypad_off = {});
  ~TerminalBell() override;
  TerminalBell(const TerminalBell&) = delete;
  TerminalBell& operator=(const TerminalBell&) = delete;

  void update(const ScreenState& screen) override;
  void finish(const ScreenState& screen) override {
    update(screen);
    hand_back();
  }
  // Keypad transmit mode on; hand_back() sets it off again, once.
  void start();
  // Asked at each update whether the mode is to be set again (the run has
  // come back from a suspension, whose hand back set it off).
  void set_restart_check(std::function<bool()> check) { restart_check_ = std::move(check); }
  void hand_back();
  // Where the terminal is written, for the signal handlers' hand back; -1:
  // nowhere.
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool own_fd_ = false;
  std::string bell_, keypad_on_, keypad_off_;
  bool started_ = false;
  std::function<bool()> restart_check_;
  std::uint32_t bells_ = 0;  // rings sounded so far
};

}  // namespace talvoran
