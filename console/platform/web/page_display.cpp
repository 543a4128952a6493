// SPDX-License-Identifier: MIT
#include "console/platform/web/page_display.h"

#include <string>

#include "console/platform/cp437.h"
#include "console/platform/web/host.h"

namespace talvoran {
namespace {

// The cells are handed over as they lie in the model: a code and an
// attribute each, row by row.
static_assert(sizeof(Cell) == 2 && sizeof(ScreenState::cells) == kScreenWidth * kScreenHeight * 2);

constexpr int kHidden = 0, kNormal = 1, kInsert = 2;

void show(const ScreenState& s, int shape) {
  // In the pending-wrap state the cursor stands in column 80.
  int column = s.column > kScreenWidth ? kScreenWidth : s.column;
  talvoran_host_show(&s.cells[0].code, s.row, column, shape, s.bells);
}

}  // namespace

PageDisplay::PageDisplay() {
  std::string glyphs;
  for (int code = 0; code < 256; ++code) {
    glyphs += cp437_glyph(static_cast<std::uint8_t>(code), true);
    glyphs += '\n';
  }
  talvoran_host_set_glyphs(glyphs.data(), static_cast<int>(glyphs.size()));
}

void PageDisplay::update(const ScreenState& s) {
  int shape = !s.cursor_visible                       ? kHidden
              : s.cursor_shape == CursorShape::insert ? kInsert
                                                      : kNormal;
  show(s, shape);
}

void PageDisplay::finish(const ScreenState& s) {
  show(s, kNormal);
}

}  // namespace talvoran
