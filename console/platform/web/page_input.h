// SPDX-License-Identifier: MIT
// Keys from the page: the key events the host has collected (the browser's
// key events, the on-screen keyboard's characters, the page's buttons for
// the break, the pause and the printer echo), read as browser keys. A wait
// sleeps in the host until a key event comes or its deadline passes, with
// the browser's event loop running meanwhile: no timer while there is no
// deadline.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "console/key_source.h"
#include "console/platform/web/browser_keys.h"
#include "console/platform/web/host.h"

namespace talvoran {

class PageInput : public KeySource {
 public:
  void read(std::vector<InputEvent>& events, int timeout_ms, bool want_keys) override;
  std::chrono::milliseconds now() const override;

 private:
  // Takes every record the host holds; answers whether any came.
  bool take_records(std::vector<InputEvent>& events);

  BrowserKeyReader reader_;
  std::array<std::int32_t, kKeyRecordFields * 64> records_{};
};

}  // namespace talvoran
