// SPDX-License-Identifier: MIT
// The display of a run whose standard output is redirected while the
// keyboard is the console: nothing is drawn, but the console's bell still
// sounds, on the console the keys come from. The redirected output gets
// none of it: a bell there would be data.
#pragma once

#include <cstdint>

#include "console/display.h"
#include "console/platform/windows/win32.h"

namespace talvoran {

class ConsoleBell : public Display {
 public:
  ConsoleBell();
  ~ConsoleBell() override;
  ConsoleBell(const ConsoleBell&) = delete;
  ConsoleBell& operator=(const ConsoleBell&) = delete;

  void update(const ScreenState& screen) override;
  void finish(const ScreenState& screen) override { update(screen); }

 private:
  HANDLE console_ = INVALID_HANDLE_VALUE;  // the console's screen, opened by its name
  std::uint32_t bells_ = 0;                // rings sounded so far
};

}  // namespace talvoran
