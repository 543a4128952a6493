// SPDX-License-Identifier: MIT
#include "console/platform/web/page_input.h"

#include <algorithm>
#include <cmath>

namespace talvoran {

std::chrono::milliseconds PageInput::now() const {
  return std::chrono::milliseconds(static_cast<std::int64_t>(std::floor(talvoran_host_now())));
}

bool PageInput::take_records(std::vector<InputEvent>& events) {
  bool any = false;
  const int most = static_cast<int>(records_.size()) / kKeyRecordFields;
  for (;;) {
    int n = talvoran_host_take_keys(records_.data(), most);
    for (int i = 0; i < n; ++i) {
      const std::int32_t* r = &records_[static_cast<std::size_t>(i * kKeyRecordFields)];
      BrowserKey key;
      key.down = r[0] != 0;
      key.key_code = static_cast<std::uint16_t>(r[1]);
      key.character = static_cast<char32_t>(r[2]);
      key.ctrl = (r[3] & kHostCtrl) != 0;
      key.alt = (r[3] & kHostAlt) != 0;
      key.shift = (r[3] & kHostShift) != 0;
      reader_.take(key, events);
    }
    any = any || n > 0;
    if (n < most) return any;
  }
}

void PageInput::read(std::vector<InputEvent>& events, int timeout_ms, bool /*want_keys*/) {
  // The page's keys are only held in memory: they are always taken.
  const std::size_t before = events.size();
  take_records(events);
  if (events.size() != before || timeout_ms == 0) return;
  const auto deadline = now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  for (;;) {
    int left = kNoDeadline;
    if (timeout_ms > 0) {
      auto rest = (deadline - now()).count();
      if (rest <= 0) return;
      left = static_cast<int>(rest);
    }
    talvoran_host_wait(left);
    // A key record that makes no event (a modifier alone) does not end the
    // wait.
    take_records(events);
    if (events.size() != before) return;
  }
}

}  // namespace talvoran
