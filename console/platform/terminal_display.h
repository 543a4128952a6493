// SPDX-License-Identifier: MIT
// The 80 x 25 grid drawn on a character terminal with control sequences.
// The grid sits at the top left of a terminal of 80 columns by 24 rows or
// more (row 25 is cut on 24 rows); a smaller window shows a notice of its
// size and the size needed while the run goes on, and the whole grid once
// it is large enough again. The display keeps what the terminal shows and
// sends only the difference; the terminal never wraps or scrolls by itself
// (its automatic margins are off while the grid is shown, and where they
// cannot be turned off its bottom-right cell is written by inserting), so
// the program's scrolls are sent as scrolls of a region. Keypad transmit
// mode is on while the grid is shown, so that the keys send what terminfo
// says; where the terminal paints the grid's colours its cursor is set to
// the grid's light grey, so that it shows on the black cells whatever the
// terminal's own colours.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/platform/charset.h"
#include "console/platform/terminal_capabilities.h"
#include "console/platform/terminal_replies.h"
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
  // What the terminal answered to terminal_queries, as far as it has: the
  // cursor is coloured only where the colour it answered would not show on
  // the grid, and the shape and colour it answered are what hand_back sets.
  void set_replies(const TerminalReplies* replies) { replies_ = replies; }
  // Automatic margins on, attributes off, keypad transmit mode off, the
  // cursor shown in the terminal's own shape and colour (as it answered, or
  // by the entry's resets where it did not). Does nothing when nothing has
  // been drawn since the last one.
  void hand_back();

 private:
  struct ShownCell {
    Cell cell;
    bool known = false;
  };
  enum class PenMode : unsigned char { ansi16, ansi8, terminfo, mono };

  void draw(const ScreenState& screen, bool finishing);
  void start_frame(bool finishing);
  void draw_notice();
  void put_last_cell(int row, int column, Cell cell);
  void scroll(int bottom, std::uint32_t count);
  void draw_row(const ScreenState& screen, int row);
  void put_cell(int row, int column, Cell cell);
  void move_to(int row, int column);
  void set_pen(std::uint8_t attribute);
  void place_cursor(const ScreenState& screen, bool finishing);
  bool colour_wanted() const;
  ShownCell& shown(int row, int column) { return shown_[(row - 1) * kScreenWidth + column - 1]; }

  TerminalCapabilities caps_;
  Charset charset_;
  Writer write_;
  SizeSource size_source_;
  std::function<bool()> repaint_check_;
  const TerminalReplies* replies_ = nullptr;
  PenMode pen_mode_;
  bool skip_last_cell_;  // the terminal would scroll if its bottom-right cell were written
  bool can_shape_;       // the cursor's shape can be set and set back
  bool can_colour_cursor_;

  std::array<ShownCell, kScreenWidth * kScreenHeight> shown_{};
  TerminalSize size_;
  int rows_ = 0, columns_ = 0;        // the part of the grid the terminal shows
  bool drawn_ = false;                // set up and drawn since the last hand back
  bool small_ = false;                // the window is too small: a notice shows instead of the grid
  bool cursor_coloured_ = false;      // the cursor's colour was set since the last hand back
  bool cursor_colour_shown_ = false;  // and has been since the last clearing
  bool repaint_ = true;
  int cursor_row_ = 0, cursor_column_ = 0;  // where the terminal's cursor is; 0: not known
  std::optional<std::uint8_t> pen_;
  std::optional<bool> cursor_shown_;
  std::optional<CursorShape> shape_shown_;
  bool shape_changed_ = false;
  std::uint32_t bells_ = 0, window_scrolls_ = 0, screen_scrolls_ = 0;
  std::string out_;
};

// What hand_back sends when the cursor's shape and colour may have been
// changed, for the path of a fatal signal that cannot ask the display.
std::string hand_back_bytes(const TerminalCapabilities& caps,
                            const TerminalReplies* replies = nullptr);

// The questions to ask the terminal before the grid is drawn, where the run
// may change what they ask about: the cursor's colour (OSC 12 ; ?) and
// style (DECRQSS SP q), then DA1, whose answer comes after theirs and so
// tells that nothing more is due. Empty where there is nothing to ask.
std::string terminal_queries(const TerminalCapabilities& caps);

// The notice shown in a window smaller than the grid needs, in lines of at
// most `columns` characters (words longer than that are cut).
std::vector<std::string> small_window_notice(int rows, int columns);

}  // namespace talvoran
