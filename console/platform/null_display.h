// SPDX-License-Identifier: MIT
// The display of a run whose standard output is not the console: nothing is
// drawn.
#pragma once

#include "console/display.h"

namespace talvoran {

class NullDisplay : public Display {
 public:
  void update(const ScreenState&) override {}
  void finish(const ScreenState&) override {}
};

}  // namespace talvoran
