// SPDX-License-Identifier: MIT
// The page as the console's display: the host is handed the screen model's
// cells, the cursor and the count of bells, and draws what changed itself
// (host.js). The symbols of the 256 codes are the shared code page's, given
// to the host once.
#pragma once

#include "console/display.h"

namespace talvoran {

class PageDisplay : public Display {
 public:
  PageDisplay();
  void update(const ScreenState& screen) override;
  // The cursor is shown where the output left it, in the page's own shape
  // (the normal one).
  void finish(const ScreenState& screen) override;
};

}  // namespace talvoran
