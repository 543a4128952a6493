// SPDX-License-Identifier: MIT
// The 80 x 25 grid drawn on a character terminal with control sequences.
// The grid sits at the top left; a smaller terminal shows what fits. The
// display keeps what the terminal shows and sends only the difference; the
// terminal never wraps or scrolls by itself (its automatic margins are off
// while the grid is shown), so the program's scrolls are sent as scrolls of
// a region.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/platform/charset.h"
#include "console/platform/terminal_capabilities.h"
#include "console/screen.h"

namespace talvoran {

struct TerminalSize {
  int rows = kScreenHeight;
  int columns = kScreenWidth;
};

class TerminalDisplay : public Display {
 public:
  using Writer = std::function<void(std::string_view)>;
  using SizeSource = std::function<TerminalSize()>;

  TerminalDisplay(TerminalCapabilities caps, const Charset& charset, Writer write, SizeSource size);

  void update(const ScreenState& screen) override;
  void finish(const ScreenState& screen) override;

  // The next update clears the terminal, reads its size and draws everything
  // afresh: after a resize, or when the run comes back from a suspension.
  void repaint() { repaint_ = true; }
  // Asked at each update whether a repaint is due (a signal has come).
  void set_repaint_check(std::function<bool()> check) { repaint_check_ = std::move(check); }
  // Automatic margins on, attributes off, the cursor shown in the terminal's
  // own shape. Does nothing when nothing has been drawn since the last one.
  void hand_back();

 private:
  struct ShownCell {
    Cell cell;
    bool known = false;
  };
  enum class PenMode : unsigned char { ansi16, ansi8, terminfo, mono };

  void draw(const ScreenState& screen, bool finishing);
  void start_frame();
  void scroll(int bottom, std::uint32_t count);
  void draw_row(const ScreenState& screen, int row);
  void put_cell(int row, int column, Cell cell);
  void move_to(int row, int column);
  void set_pen(std::uint8_t attribute);
  void place_cursor(const ScreenState& screen, bool finishing);
  ShownCell& shown(int row, int column) { return shown_[(row - 1) * kScreenWidth + column - 1]; }

  TerminalCapabilities caps_;
  Charset charset_;
  Writer write_;
  SizeSource size_source_;
  std::function<bool()> repaint_check_;
  PenMode pen_mode_;
  bool skip_last_cell_;  // the terminal would scroll if its bottom-right cell were written

  std::array<ShownCell, kScreenWidth * kScreenHeight> shown_{};
  TerminalSize size_;
  int rows_ = 0, columns_ = 0;  // the part of the grid the terminal shows
  bool drawn_ = false;          // set up and drawn since the last hand back
  bool repaint_ = true;
  int cursor_row_ = 0, cursor_column_ = 0;  // where the terminal's cursor is; 0: not known
  std::optional<std::uint8_t> pen_;
  std::optional<bool> cursor_shown_;
  std::optional<CursorShape> shape_shown_;
  bool shape_changed_ = false;
  std::uint32_t bells_ = 0, window_scrolls_ = 0, screen_scrolls_ = 0;
  std::string out_;
};

// What hand_back sends when the shape may have been changed, for the path of
// a fatal signal that cannot ask the display.
std::string hand_back_bytes(const TerminalCapabilities& caps);

}  // namespace talvoran
