// SPDX-License-Identifier: MIT
// The screen the console model is shown on.
#pragma once

#include "console/screen.h"

namespace talvoran {

class Display {
 public:
  virtual ~Display() = default;
  // Brings the terminal up to date with the model: only what changed since the
  // last update (cells, cursor position, visibility and shape), and one bell
  // for each ring since then.
  virtual void update(const ScreenState& screen) = 0;
  // The last update of the run: the cursor is shown where the output left it,
  // in the shape the terminal had at start.
  virtual void finish(const ScreenState& screen) = 0;
};

}  // namespace talvoran
