// SPDX-License-Identifier: MIT
#include "console/platform/terminal_display.h"

#include <algorithm>

namespace talvoran {
namespace {

// ANSI colour numbers of the PC colours 0-7: ANSI counts red before blue.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR styles: the normal cursor is a blinking underline like the PC's,
// the insert cursor a blinking block (terminals have no half block).
constexpr int kUnderlineStyle = 3, kBlockStyle = 1;

// Runs of blanks to erase rather than write: at the end of a row any run
// longer than the erase sequence; inside a row also the move past it.
constexpr int kEraseAtRowEnd = 6, kEraseInRow = 10;

// The terminal's cursor for the run: the grid's light grey (PC colour 7),
// which shows on the black cells where the terminal's own cursor colour,
// its default foreground, may be black.
constexpr const char* kCursorColour = "#aaaaaa";

bool paints_colours(const TerminalCapabilities& caps) {
  return caps.colours >= 8 && caps.has(TermString::foreground) && caps.has(TermString::background);
}
// The shape is touched only where it can be set back to the terminal's own.
bool can_shape(const TerminalCapabilities& caps) {
  return caps.has(TermString::cursor_style) && caps.has(TermString::cursor_style_reset);
}
// The cursor is coloured only where the grid's colours are painted (not
// without colours or with NO_COLOR, where the terminal's own show), and only
// where its colour can be set back.
bool can_colour_cursor(const TerminalCapabilities& caps) {
  return paints_colours(caps) && caps.has(TermString::cursor_colour) &&
         caps.has(TermString::cursor_colour_reset);
}
bool can_insert(const TerminalCapabilities& caps) {
  return caps.has(TermString::insert_char) || caps.has(TermString::insert_chars) ||
         (caps.has(TermString::insert_mode_on) && caps.has(TermString::insert_mode_off));
}

// The hand back puts first what matters most, the short strings without
// which the terminal is hard to use (the cursor shown, keypad transmit mode
// off, the margins on; then the cursor's shape and colour), and the
// attributes' reset, which some entries make long, last: a way out that
// cannot wait long for the terminal loses the least.
std::string hand_back_start(const TerminalCapabilities& caps) {
  return caps.get(TermString::show_cursor) + caps.get(TermString::keypad_off) +
         caps.get(TermString::autowrap_on);
}

int foreground_of(std::uint8_t a) {
  return a & 0x0F;
}
int background_of(std::uint8_t a) {
  return (a >> 4) & 0x07;
}
bool blinks(std::uint8_t a) {
  return (a & kBlinkBit) != 0;
}

// The cursor's shape and colour as the terminal answered them, or the
// entry's resets.
std::string shape_back(const TerminalCapabilities& caps, const TerminalReplies* replies) {
  if (replies && replies->cursor_style >= 0)
    return caps.format(TermString::cursor_style, replies->cursor_style);
  return caps.get(TermString::cursor_style_reset);
}
std::string colour_back(const TerminalCapabilities& caps, const TerminalReplies* replies) {
  if (replies && !replies->cursor_colour.empty())
    return caps.format_text(TermString::cursor_colour, replies->cursor_colour.c_str());
  return caps.get(TermString::cursor_colour_reset);
}

}  // namespace

std::string hand_back_bytes(const TerminalCapabilities& caps, const TerminalReplies* replies) {
  std::string out = hand_back_start(caps);
  if (can_shape(caps)) out += shape_back(caps, replies);
  if (can_colour_cursor(caps)) out += colour_back(caps, replies);
  return out + caps.get(TermString::attributes_off);
}

std::string terminal_queries(const TerminalCapabilities& caps) {
  std::string out;
  if (can_colour_cursor(caps)) out += "\x1b]12;?\x07";
  if (can_shape(caps)) out += "\x1bP$q q\x1b\\";
  if (!out.empty()) out += "\x1b[c";
  return out;
}

std::vector<std::string> small_window_notice(int rows, int columns) {
  std::string size = std::to_string(columns) + " by " + std::to_string(rows);
  std::string needed =
      std::to_string(kScreenWidth) + " columns by " + std::to_string(kTextWindowRows) + " rows";
  const std::string texts[] = {
      "This window is too small for Talvoran: it has " + size + ", and Talvoran needs at least " +
          needed + ". Make it larger to go on.",
      "Too small: " + size + ", needs " + std::to_string(kScreenWidth) + " by " +
          std::to_string(kTextWindowRows),
  };
  columns = std::max(columns, 1);
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    lines.clear();
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = std::min(text.find(' ', at), text.size());
      std::string word = text.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(columns)) {
        lines.push_back(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += word;
      while (line.size() > static_cast<std::size_t>(columns)) {  // a word too long for the row
        lines.push_back(line.substr(0, columns));
        line.erase(0, columns);
      }
    }
    if (!line.empty()) lines.push_back(line);
    if (lines.size() <= static_cast<std::size_t>(rows)) break;
  }
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(std::max(rows, 0));
  return lines;
}

TerminalDisplay::TerminalDisplay(TerminalCapabilities caps, const Charset& charset, Writer write,
                                 SizeSource size)
    : caps_(std::move(caps)),
      charset_(charset),
      write_(std::move(write)),
      size_source_(std::move(size)) {
  if (!paints_colours(caps_)) {
    pen_mode_ = PenMode::mono;
  } else if (caps_.format(TermString::foreground, 1) == "\x1b[31m" &&
             caps_.format(TermString::background, 1) == "\x1b[41m") {
    // Plain SGR: the whole pen goes in one sequence.
    bool bright = caps_.colours >= 16 && caps_.format(TermString::foreground, 9) == "\x1b[91m";
    pen_mode_ = bright ? PenMode::ansi16 : PenMode::ansi8;
  } else {
    pen_mode_ = PenMode::terminfo;
  }
  skip_last_cell_ = caps_.auto_margins && !caps_.has(TermString::autowrap_off) && !caps_.late_wrap;
  can_shape_ = can_shape(caps_);
  can_colour_cursor_ = can_colour_cursor(caps_);
}

void TerminalDisplay::update(const ScreenState& screen) {
  draw(screen, false);
}

void TerminalDisplay::finish(const ScreenState& screen) {
  draw(screen, true);
  hand_back();
}

void TerminalDisplay::hand_back() {
  if (!drawn_) return;
  std::string out = hand_back_start(caps_);
  if (shape_changed_) out += shape_back(caps_, replies_);
  if (cursor_coloured_) out += colour_back(caps_, replies_);
  out += caps_.get(TermString::attributes_off);
  write_(out);
  drawn_ = false;
  shape_changed_ = false;
  cursor_coloured_ = false;
  cursor_colour_shown_ = false;
  pen_.reset();
  cursor_shown_ = true;
  shape_shown_.reset();
}

void TerminalDisplay::draw(const ScreenState& screen, bool finishing) {
  if (repaint_check_ && repaint_check_()) repaint_ = true;
  out_.clear();
  // At the end of the run the grid is shown as far as it fits, the notice
  // of a small window gone.
  if (!drawn_ || repaint_ || (small_ && finishing)) {
    start_frame(finishing);
  } else if (!small_) {
    // Window scrolls first: the texts of the end of a run, which scroll the
    // whole screen, come after everything else.
    scroll(std::min(kTextWindowRows, rows_), screen.window_scrolls - window_scrolls_);
    scroll(rows_, screen.screen_scrolls - screen_scrolls_);
  }
  window_scrolls_ = screen.window_scrolls;
  screen_scrolls_ = screen.screen_scrolls;
  if (!small_)
    for (int row = 1; row <= rows_; ++row) draw_row(screen, row);
  for (; bells_ != screen.bells; ++bells_) out_ += caps_.get(TermString::ring_bell);
  if (!small_) place_cursor(screen, finishing);
  if (!out_.empty()) write_(out_);
}

void TerminalDisplay::start_frame(bool finishing) {
  size_ = size_source_();
  size_.rows = std::max(size_.rows, 1);
  size_.columns = std::max(size_.columns, 1);
  rows_ = std::min(kScreenHeight, size_.rows);
  columns_ = std::min(kScreenWidth, size_.columns);
  small_ = !finishing && (size_.columns < kScreenWidth || size_.rows < kTextWindowRows);
  out_ += caps_.get(TermString::keypad_on);
  out_ += caps_.get(TermString::autowrap_off);
  out_ += caps_.get(TermString::attributes_off);
  out_ += caps_.get(TermString::erase_display);
  pen_.reset();
  cursor_row_ = cursor_column_ = 1;  // clearing homes the cursor
  cursor_shown_.reset();
  shape_shown_.reset();
  cursor_colour_shown_ = false;
  for (auto& cell : shown_) cell.known = false;
  drawn_ = true;
  repaint_ = false;
  if (small_) draw_notice();
}

// The run goes on underneath; the cursor is hidden, and the terminal's
// bottom-right cell left alone where writing it could scroll.
void TerminalDisplay::draw_notice() {
  out_ += caps_.get(TermString::hide_cursor);
  cursor_shown_ = false;
  auto lines = small_window_notice(size_.rows, size_.columns);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    std::string& line = lines[i];
    if (skip_last_cell_ && row == size_.rows && static_cast<int>(line.size()) >= size_.columns)
      line.resize(static_cast<std::size_t>(size_.columns - 1));
    out_ += caps_.format(TermString::move_to, row - 1, 0);
    out_ += line;
  }
  cursor_row_ = cursor_column_ = 0;
}

// Scrolls terminal rows 1..bottom up by count, as the model did; the rows
// that come in are left unknown for the diff to fill.
void TerminalDisplay::scroll(int bottom, std::uint32_t count) {
  if (count == 0 || bottom < 1) return;
  bool whole_terminal = bottom == size_.rows;
  if (!whole_terminal && !caps_.has(TermString::scroll_region)) return;  // the diff redraws
  int n = static_cast<int>(std::min<std::uint32_t>(count, static_cast<std::uint32_t>(bottom)));
  if (n < bottom) {
    if (!whole_terminal) out_ += caps_.format(TermString::scroll_region, 0, bottom - 1);
    out_ += caps_.format(TermString::move_to, bottom - 1, 0);
    if (n > 1 && caps_.has(TermString::scroll_up)) {
      out_ += caps_.format(TermString::scroll_up, n);
    } else {
      const std::string& one = caps_.has(TermString::scroll_up_one)
                                   ? caps_.get(TermString::scroll_up_one)
                                   : std::string("\n");
      for (int k = 0; k < n; ++k) out_ += one;
    }
    if (!whole_terminal) out_ += caps_.format(TermString::scroll_region, 0, size_.rows - 1);
    cursor_row_ = cursor_column_ = 0;  // setting the region may home the cursor
    std::copy(&shown(1 + n, 1), &shown(bottom, 1) + kScreenWidth, &shown(1, 1));
  }
  for (int row = bottom - n + 1; row <= bottom; ++row)
    for (int column = 1; column <= kScreenWidth; ++column) shown(row, column).known = false;
}

void TerminalDisplay::draw_row(const ScreenState& screen, int row) {
  bool can_erase = caps_.back_colour_erase && caps_.has(TermString::erase_cells);
  int column = 1;
  while (column <= columns_) {
    Cell want = screen.at(row, column);
    ShownCell& has = shown(row, column);
    if (has.known && has.cell == want) {
      ++column;
      continue;
    }
    // Without colours an erased cell would lose its reverse video.
    bool erasable = pen_mode_ != PenMode::mono || background_of(want.attribute) == 0;
    if (can_erase && erasable && want.code == ' ') {
      int end = column;
      while (end <= columns_ && screen.at(row, end) == want &&
             !(shown(row, end).known && shown(row, end).cell == want))
        ++end;
      int run = end - column;
      if (run >= (end > columns_ ? kEraseAtRowEnd : kEraseInRow)) {
        move_to(row, column);
        set_pen(want.attribute);
        out_ += caps_.format(TermString::erase_cells, run);
        for (int c = column; c < end; ++c) shown(row, c) = {want, true};
        column = end;
        continue;
      }
    }
    put_cell(row, column, want);
    ++column;
  }
}

void TerminalDisplay::put_cell(int row, int column, Cell cell) {
  if (skip_last_cell_ && row == size_.rows && column == size_.columns) {
    put_last_cell(row, column, cell);
    return;
  }
  shown(row, column) = {cell, true};
  move_to(row, column);
  set_pen(cell.attribute);
  out_ += charset_.glyph(cell.code);
  if (column < size_.columns) {
    cursor_column_ = column + 1;
  } else {
    cursor_row_ = cursor_column_ = 0;  // at the right edge: the terminal's own business
  }
}

// Writing the bottom-right cell of a terminal whose margins stay on would
// scroll it. Where the terminal can insert, the cell's character is written
// one cell to the left and the left one inserted in front of it, which
// pushes it into the corner. Otherwise the cell stays as the terminal has
// it, and unknown, so that it is drawn once it has moved elsewhere.
void TerminalDisplay::put_last_cell(int row, int column, Cell cell) {
  if (column < 2 || !can_insert(caps_) || !shown(row, column - 1).known) {
    shown(row, column).known = false;
    return;
  }
  Cell left = shown(row, column - 1).cell;
  move_to(row, column - 1);
  set_pen(cell.attribute);
  out_ += charset_.glyph(cell.code);
  cursor_column_ = column;
  move_to(row, column - 1);
  set_pen(left.attribute);
  if (caps_.has(TermString::insert_char)) {
    out_ += caps_.get(TermString::insert_char) + std::string(charset_.glyph(left.code));
  } else if (caps_.has(TermString::insert_chars)) {
    out_ += caps_.format(TermString::insert_chars, 1) + std::string(charset_.glyph(left.code));
  } else {
    out_ += caps_.get(TermString::insert_mode_on) + std::string(charset_.glyph(left.code)) +
            caps_.get(TermString::insert_mode_off);
  }
  cursor_column_ = column;
  shown(row, column) = {cell, true};
}

void TerminalDisplay::move_to(int row, int column) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  std::string move;
  if (cursor_row_ == row && cursor_column_ > 0) {
    if (column == 1 && caps_.has(TermString::to_column_1)) {
      move = caps_.get(TermString::to_column_1);
    } else if (column > cursor_column_) {
      // Rewriting a short gap of cells already shown in this pen can be
      // shorter than moving over it.
      std::string rewrite;
      bool same_pen = true;
      for (int c = cursor_column_; c < column && same_pen; ++c) {
        const ShownCell& cell = shown(row, c);
        same_pen = cell.known && pen_ && cell.cell.attribute == *pen_;
        if (same_pen) rewrite += charset_.glyph(cell.cell.code);
      }
      std::string right = caps_.format(TermString::move_right, column - cursor_column_);
      if (same_pen && (right.empty() || rewrite.size() <= right.size())) {
        move = rewrite;
      } else {
        move = right;
      }
    }
  }
  if (move.empty()) move = caps_.format(TermString::move_to, row - 1, column - 1);
  out_ += move;
  cursor_row_ = row;
  cursor_column_ = column;
}

void TerminalDisplay::set_pen(std::uint8_t attribute) {
  if (pen_ == attribute) return;
  int fg = foreground_of(attribute), bg = background_of(attribute);
  bool blink = blinks(attribute);
  switch (pen_mode_) {
    case PenMode::ansi16:
    case PenMode::ansi8: {
      // Bright foregrounds are the 90s where the terminal has 16 colours,
      // else bold with the plain colour.
      auto fg_code = [this](int f) {
        if (pen_mode_ == PenMode::ansi16 && f >= 8) return 90 + kAnsi[f - 8];
        return 30 + kAnsi[f & 7];
      };
      auto bold = [this](int f) { return pen_mode_ == PenMode::ansi8 && f >= 8; };
      std::string params;
      auto add = [&params](int p) {
        if (!params.empty()) params += ';';
        params += std::to_string(p);
      };
      bool reset = !pen_ || (bold(foreground_of(*pen_)) && !bold(fg)) || (blinks(*pen_) && !blink);
      if (reset) add(0);
      if (bold(fg) && (reset || !bold(foreground_of(*pen_)))) add(1);
      if (blink && (reset || !blinks(*pen_))) add(5);
      if (reset || fg_code(foreground_of(*pen_)) != fg_code(fg)) add(fg_code(fg));
      if (reset || background_of(*pen_) != bg) add(40 + kAnsi[bg]);
      out_ += "\x1b[" + params + "m";
      break;
    }
    case PenMode::terminfo:
      out_ += caps_.get(TermString::attributes_off);
      if (fg >= 8 && caps_.colours < 16) out_ += caps_.get(TermString::bold);
      if (blink) out_ += caps_.get(TermString::blink);
      out_ += caps_.format(TermString::foreground,
                           fg >= 8 && caps_.colours >= 16 ? 8 + kAnsi[fg - 8] : kAnsi[fg & 7]);
      out_ += caps_.format(TermString::background, kAnsi[bg]);
      break;
    case PenMode::mono:
      // Without colours: a coloured background is reverse video, a bright
      // foreground bold.
      out_ += caps_.get(TermString::attributes_off);
      if (bg != 0) out_ += caps_.get(TermString::reverse);
      if (fg >= 8) out_ += caps_.get(TermString::bold);
      if (blink) out_ += caps_.get(TermString::blink);
      break;
  }
  pen_ = attribute;
}

// The cursor stands in its cell (column 80 in the pending-wrap state), and
// the terminal's cursor is left there at the end of every frame, shown or
// not, so that a way out that cannot ask the display (a signal) leaves it
// where the output left it. It is shown only while the model shows it and
// its cell is on the terminal; at the end of the run hand_back shows it.
void TerminalDisplay::place_cursor(const ScreenState& screen, bool finishing) {
  int row = screen.row, column = std::min(screen.column, kScreenWidth);
  bool shown = !finishing && screen.cursor_visible && row <= rows_ && column <= columns_;
  if (!shown && !finishing) {
    if (cursor_shown_ != false) out_ += caps_.get(TermString::hide_cursor);
    cursor_shown_ = false;
  }
  move_to(std::min(row, rows_), std::min(column, columns_));
  if (!shown) return;
  if (cursor_shown_ != true) {
    out_ += caps_.get(TermString::show_cursor);
    cursor_shown_ = true;
    // Showing may reset the blinking that the style set.
    shape_shown_ = can_shape_ ? std::nullopt : std::optional(CursorShape::normal);
  }
  if (can_colour_cursor_ && !cursor_colour_shown_ && colour_wanted()) {
    out_ += caps_.format_text(TermString::cursor_colour, kCursorColour);
    cursor_colour_shown_ = cursor_coloured_ = true;
  }
  if (shape_shown_ == screen.cursor_shape) return;
  if (can_shape_) {
    out_ +=
        caps_.format(TermString::cursor_style,
                     screen.cursor_shape == CursorShape::normal ? kUnderlineStyle : kBlockStyle);
    shape_changed_ = true;
  } else if (screen.cursor_shape == CursorShape::insert &&
             caps_.has(TermString::show_strong_cursor)) {
    out_ += caps_.get(TermString::show_strong_cursor);
  } else {
    out_ += caps_.get(TermString::show_cursor);
  }
  shape_shown_ = screen.cursor_shape;
}

// The terminal's own cursor colour is left alone where it answered one that
// shows on the grid's black cells; where it did not answer, the colour is
// not known, and the grid's grey is set.
bool TerminalDisplay::colour_wanted() const {
  if (!replies_ || replies_->cursor_colour.empty()) return true;
  return colour_is_dark(replies_->cursor_colour);
}

}  // namespace talvoran
