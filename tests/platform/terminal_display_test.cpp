// SPDX-License-Identifier: MIT
#include "console/platform/terminal_display.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <sstream>
#include <string>

#include "console/platform/cp437.h"

namespace talvoran {
namespace {

// A terminal emulator that the display's bytes are fed into.
class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    static const VTermScreenCallbacks callbacks = {
        nullptr,  // damage
        [](VTermRect, VTermRect, void* u) { return ++static_cast<Emulator*>(u)->region_moves, 1; },
        [](VTermPos pos, VTermPos, int, void* u) {
          return static_cast<Emulator*>(u)->cursor = pos, 1;
        },
        [](VTermProp prop, VTermValue* v, void* u) {
          auto* e = static_cast<Emulator*>(u);
          if (prop == VTERM_PROP_CURSORVISIBLE) e->cursor_visible = v->boolean;
          if (prop == VTERM_PROP_CURSORSHAPE) e->cursor_shape = v->number;
          if (prop == VTERM_PROP_CURSORBLINK) e->cursor_blink = v->boolean;
          return 1;
        },
        [](void* u) { return ++static_cast<Emulator*>(u)->bells, 1; },
        nullptr,  // resize
        [](int, const VTermScreenCell*, void* u) {
          return ++static_cast<Emulator*>(u)->lines_scrolled_off, 1;
        },
        nullptr,  // sb_popline
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }

  void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, {row - 1, column - 1}, &c);
    return c;
  }
  char32_t code_point(int row, int column) const {
    auto c = cell(row, column);
    return c.chars[0] == 0 ? U' ' : c.chars[0];
  }
  // Whether the terminal wraps at its right margin: two letters written from
  // the last column of row 1 (which they overwrite).
  bool wraps() {
    int rows, columns;
    vterm_get_size(vt_, &rows, &columns);
    feed(
        "\x1b"
        "7\x1b[1;" +
        std::to_string(columns) + "Hab");
    bool wrapped = code_point(2, 1) == U'b';
    feed(
        "\x1b"
        "8");
    return wrapped;
  }

  VTermPos cursor{0, 0};
  bool cursor_visible = true;
  int cursor_shape = 0;
  bool cursor_blink = false;
  int bells = 0;
  int region_moves = 0;
  int lines_scrolled_off = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// As an xterm with 256 colours says it in terminfo.
TerminalCapabilities sixteen_colours() {
  auto caps = fallback_capabilities();
  caps.colours = 256;
  caps.get(TermString::foreground) =
      "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.get(TermString::background) =
      "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  return caps;
}

// As screen says it: no control of the margins, no erasing of cells.
TerminalCapabilities without_margins_or_erase() {
  auto caps = fallback_capabilities();
  caps.get(TermString::autowrap_off).clear();
  caps.get(TermString::autowrap_on).clear();
  caps.get(TermString::erase_cells).clear();
  caps.get(TermString::cursor_style).clear();
  caps.back_colour_erase = false;
  return caps;
}

// A terminal that scrolls when its bottom-right cell is written.
TerminalCapabilities early_wrap() {
  auto caps = without_margins_or_erase();
  caps.late_wrap = false;
  return caps;
}

// The test's terminal: the display over an emulator of a given size.
class DisplayTest : public ::testing::Test {
 protected:
  void open(int rows = 25, int columns = 80, TerminalCapabilities caps = sixteen_colours()) {
    emulator_ = std::make_unique<Emulator>(rows, columns);
    size_ = {rows, columns};
    display_ = std::make_unique<TerminalDisplay>(
        caps, Charset::utf8(),
        [this](std::string_view bytes) {
          written_ += bytes;
          emulator_->feed(bytes);
        },
        [this] { return size_; });
  }
  void SetUp() override {
    open();
    clear_screen(screen_);
  }
  // The bytes one update writes.
  std::string update() {
    written_.clear();
    display_->update(screen_);
    return written_;
  }

  // Every cell of the terminal that shows the grid holds the model's symbol
  // in the model's colours; every other cell is blank.
  void expect_terminal_shows_model(bool bright_as_bold = false) {
    for (int row = 1; row <= size_.rows; ++row) {
      for (int column = 1; column <= size_.columns; ++column) {
        VTermScreenCell got = emulator_->cell(row, column);
        char32_t shown = emulator_->code_point(row, column);
        if (row > kScreenHeight || column > kScreenWidth) {
          ASSERT_EQ(shown, U' ') << row << "," << column;
          continue;
        }
        const Cell& want = screen_.at(row, column);
        ASSERT_EQ(shown, cp437_code_point(want.code)) << row << "," << column;
        int fg = want.attribute & 15, bg = (want.attribute >> 4) & 7;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.bg)) << row << "," << column;
        ASSERT_EQ(got.bg.indexed.idx, kAnsi[bg]) << row << "," << column;
        if (want.code == ' ') continue;  // a blank shows no foreground
        int expected_fg = bright_as_bold ? kAnsi[fg & 7] : kAnsi[fg & 7] + (fg & 8);
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg)) << row << "," << column;
        ASSERT_EQ(got.fg.indexed.idx, expected_fg) << row << "," << column;
        ASSERT_EQ(got.attrs.blink, (want.attribute & kBlinkBit) != 0) << row << "," << column;
        if (bright_as_bold) {
          ASSERT_EQ(got.attrs.bold, fg >= 8) << row << "," << column;
        }
      }
    }
  }

  void print_at(int row, int column, std::string_view text,
                std::uint8_t attribute = kNormalAttribute) {
    for (char c : text) screen_.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
  }

  ScreenState screen_;
  TerminalSize size_;
  std::unique_ptr<Emulator> emulator_;
  std::unique_ptr<TerminalDisplay> display_;
  std::string written_;
};

TEST_F(DisplayTest, DrawsCellsSymbolsAndColours) {
  print_at(1, 1, "TALVORAN", 0x70);
  print_at(1, 19, "By Tollandor (QZ0XX)");
  print_at(5, 1, "yellow on blue", 0x1E);
  print_at(6, 1, "blinking red", 0x84);
  for (int code = 0; code < 256; ++code)
    screen_.at(10 + code / 80, 1 + code % 80) = Cell{static_cast<std::uint8_t>(code), 0x0F};
  update();
  expect_terminal_shows_model();
  EXPECT_EQ(emulator_->code_point(10, 2), U'☺');
  EXPECT_EQ(emulator_->cell(5, 1).fg.indexed.idx, 11);  // PC yellow is bright brown
  EXPECT_EQ(emulator_->cell(5, 1).bg.indexed.idx, 4);   // PC blue is ANSI 4
  EXPECT_FALSE(emulator_->cursor_visible);
}

TEST_F(DisplayTest, BrightColoursAreBoldOnAnEightColourTerminal) {
  open(25, 80, fallback_capabilities());
  print_at(3, 1, "light cyan", 0x0B);
  print_at(3, 20, "grey again", 0x07);
  print_at(4, 1, "white on red", 0x4F);
  update();
  expect_terminal_shows_model(true);
}

TEST_F(DisplayTest, TheTerminalNeverScrollsOrWrapsByItself) {
  for (int row = 1; row <= kScreenHeight; ++row)
    for (int column = 1; column <= kScreenWidth; ++column)
      screen_.at(row, column) = Cell{static_cast<std::uint8_t>('A' + (row + column) % 26), 0x07};
  update();
  expect_terminal_shows_model();
  EXPECT_EQ(emulator_->lines_scrolled_off, 0);
  EXPECT_EQ(emulator_->region_moves, 0);
  EXPECT_FALSE(emulator_->wraps());
}

TEST_F(DisplayTest, OneChangedCellSendsAFewBytes) {
  print_at(1, 1, "TALVORAN", 0x70);
  print_at(5, 1, "Lat/Lon   Grid   Quit");
  update();
  locate(screen_, 7, 1);
  print_text(screen_, "x");
  std::string bytes = update();
  EXPECT_LE(bytes.size(), 12u) << testing::PrintToString(bytes);
  expect_terminal_shows_model();
  EXPECT_EQ(update(), "");  // nothing changed, nothing sent
}

TEST_F(DisplayTest, ScrollsOfTheModelAreSentAsScrolls) {
  for (int row = 1; row <= kScreenHeight; ++row) print_at(row, 1, "row " + std::to_string(row));
  update();
  // Text at the bottom of the window: rows 1-24 scroll, row 25 stays.
  locate(screen_, 24, 1);
  print_text(screen_, "last line of the window");
  end_line(screen_);
  end_line(screen_);
  std::string bytes = update();
  expect_terminal_shows_model();
  EXPECT_GT(emulator_->region_moves, 0);
  EXPECT_LT(bytes.size(), 120u) << testing::PrintToString(bytes);
  EXPECT_EQ(emulator_->code_point(25, 5), U'2');  // "row 25" untouched

  // The texts of the end of a run scroll all 25 rows.
  locate(screen_, 25, 1);
  write_end_text(screen_, "*Break*\r\nHit any key to return to system");
  bytes = update();
  expect_terminal_shows_model();
  EXPECT_LT(bytes.size(), 160u) << testing::PrintToString(bytes);
}

TEST_F(DisplayTest, TheCursorShowsWhereAndHowTheModelSays) {
  print_at(7, 1, "? ");
  locate(screen_, 7, 3);
  show_cursor(screen_, CursorShape::normal);
  update();
  EXPECT_TRUE(emulator_->cursor_visible);
  EXPECT_EQ(emulator_->cursor.row, 6);
  EXPECT_EQ(emulator_->cursor.col, 2);
  EXPECT_EQ(emulator_->cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);

  show_cursor(screen_, CursorShape::insert);
  update();
  EXPECT_EQ(emulator_->cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);

  // In the pending-wrap state the cursor stands in column 80.
  locate(screen_, 8, 80);
  print_char(screen_, 'z');
  show_cursor(screen_, CursorShape::normal);
  update();
  EXPECT_EQ(emulator_->cursor.row, 7);
  EXPECT_EQ(emulator_->cursor.col, 79);

  // Hidden, it still stands where the model's cursor is, for the ways out
  // that hand the terminal back without the display.
  hide_cursor(screen_);
  locate(screen_, 9, 4);
  update();
  EXPECT_FALSE(emulator_->cursor_visible);
  EXPECT_EQ(emulator_->cursor.row, 8);
  EXPECT_EQ(emulator_->cursor.col, 3);
}

TEST_F(DisplayTest, FinishLeavesTheScreenAndHandsTheTerminalBack) {
  print_at(5, 1, "Lat/Lon   Grid   Quit", 0x70);
  locate(screen_, 7, 1);
  show_cursor(screen_, CursorShape::insert);
  update();
  hide_cursor(screen_);
  written_.clear();
  display_->finish(screen_);
  expect_terminal_shows_model();
  EXPECT_TRUE(emulator_->cursor_visible);
  EXPECT_EQ(emulator_->cursor.row, 6);
  EXPECT_EQ(emulator_->cursor.col, 0);
  // Default shape (DECSCUSR 0), autowrap on, attributes off.
  EXPECT_NE(written_.find("\x1b[0 q"), std::string::npos);
  EXPECT_TRUE(emulator_->wraps());
  EXPECT_EQ(written_.rfind("\x1b[m", 0) == 0 || written_.find("\x1b[m") != std::string::npos, true);
  written_.clear();
  display_->hand_back();
  EXPECT_EQ(written_, "");  // once only
}

// The terminal's rows joined by blanks, for texts that wrap.
std::string shown_text(const Emulator& emulator, int rows, int columns) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    std::string line;
    for (int column = 1; column <= columns; ++column)
      line += static_cast<char>(emulator.code_point(row, column));
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) out += (out.empty() ? "" : " ") + line;
  }
  return out;
}

// A window smaller than 80 x 24 shows a notice of its size and the size
// needed instead of a cut grid; the model goes on changing underneath, and
// the whole grid is drawn once the window is large enough. At the end of
// the run the grid is shown as far as it fits.
TEST_F(DisplayTest, ASmallWindowShowsANoticeUntilItIsLargeEnough) {
  open(20, 60);
  for (int row = 1; row <= kScreenHeight; ++row)
    for (int column = 1; column <= kScreenWidth; ++column)
      screen_.at(row, column) =
          Cell{static_cast<std::uint8_t>('a' + (row * 3 + column) % 26), 0x07};
  locate(screen_, 5, 1);
  show_cursor(screen_, CursorShape::normal);
  update();
  std::string notice = shown_text(*emulator_, 20, 60);
  EXPECT_NE(notice.find("it has 60 by 20"), std::string::npos) << notice;
  EXPECT_NE(notice.find("at least 80 columns by 24 rows"), std::string::npos) << notice;
  EXPECT_FALSE(emulator_->cursor_visible);
  print_text(screen_, "more");
  locate(screen_, 24, 1);
  end_line(screen_);
  EXPECT_EQ(update(), "");  // the notice stays as it is

  show_cursor(screen_, CursorShape::normal);
  size_ = {24, 80};
  emulator_ = std::make_unique<Emulator>(24, 80);
  display_->repaint();
  update();
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(emulator_->code_point(row, column), cp437_code_point(screen_.at(row, column).code))
          << row << "," << column;
  EXPECT_TRUE(emulator_->cursor_visible);

  size_ = {10, 30};
  emulator_ = std::make_unique<Emulator>(10, 30);
  display_->repaint();
  update();
  EXPECT_NE(shown_text(*emulator_, 10, 30).find("it has 30 by 10"), std::string::npos);
  display_->finish(screen_);
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 30; ++column)
      ASSERT_EQ(emulator_->code_point(row, column), cp437_code_point(screen_.at(row, column).code))
          << row << "," << column;
}

// The notice fits any window: no line is longer than its width, there are
// no more lines than rows, and the sizes are there wherever they fit.
TEST(SmallWindowNotice, FitsTheWindow) {
  for (int rows = 1; rows < 24; ++rows) {
    for (int columns = 1; columns < 80; ++columns) {
      auto lines = small_window_notice(rows, columns);
      ASSERT_LE(lines.size(), static_cast<std::size_t>(rows)) << rows << "x" << columns;
      std::string all;
      for (const auto& line : lines) {
        ASSERT_LE(line.size(), static_cast<std::size_t>(columns)) << rows << "x" << columns;
        all += line + " ";
      }
      std::string size = std::to_string(columns) + " by " + std::to_string(rows);
      if (rows >= 2 && columns >= 30) {
        EXPECT_NE(all.find(size), std::string::npos) << rows << "x" << columns << ": " << all;
        EXPECT_TRUE(all.find("80 by 24") != std::string::npos ||
                    all.find("80 columns by 24 rows") != std::string::npos)
            << rows << "x" << columns << ": " << all;
      }
    }
  }
}

// Which text a window gets: the long notice wherever its lines fit the rows,
// exactly filled included; else the short one; else as many of the short
// one's lines as there are rows. Each text is laid out by words, a word too
// long for a row cut at its end.
TEST(SmallWindowNotice, TheLongestTextThatFitsIsShown) {
  auto laid_out = [](const std::string& text, std::size_t columns) {
    std::vector<std::string> lines{""};
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      if (!lines.back().empty() && lines.back().size() + 1 + word.size() > columns)
        lines.emplace_back();
      if (!lines.back().empty()) lines.back() += ' ';
      lines.back() += word;
      while (lines.back().size() > columns) {
        std::string rest = lines.back().substr(columns);
        lines.back().resize(columns);
        lines.push_back(rest);
      }
    }
    return lines;
  };
  int long_exactly = 0, short_exactly = 0, cut = 0;
  for (int rows = 1; rows <= 30; ++rows) {
    for (int columns = 1; columns <= 120; ++columns) {
      std::string size = std::to_string(columns) + " by " + std::to_string(rows);
      auto full = laid_out("This window is too small for Talvoran: it has " + size +
                               ", and Talvoran needs at least 80 columns by 24 rows. Make it "
                               "larger to go on.",
                           static_cast<std::size_t>(columns));
      auto brief =
          laid_out("Too small: " + size + ", needs 80 by 24", static_cast<std::size_t>(columns));
      auto r = static_cast<std::size_t>(rows);
      std::vector<std::string> expected =
          full.size() <= r    ? full
          : brief.size() <= r ? brief
                              : std::vector<std::string>(brief.begin(), brief.begin() + rows);
      long_exactly += full.size() == r;
      short_exactly += full.size() > r && brief.size() == r;
      cut += brief.size() > r;
      ASSERT_EQ(small_window_notice(rows, columns), expected) << rows << "x" << columns;
    }
  }
  EXPECT_GT(long_exactly, 100);  // the windows where a mistaken test drops the long text
  EXPECT_GT(short_exactly, 30);
  EXPECT_GT(cut, 30);
}

TEST_F(DisplayTest, ALargerTerminalShowsTheGridAtItsTopLeft) {
  open(30, 100);
  for (int row = 1; row <= kScreenHeight; ++row) print_at(row, 71, "0123456789", 0x70);
  update();
  expect_terminal_shows_model();
  locate(screen_, 24, 1);
  end_line(screen_);
  write_end_text(screen_, "\r\n\r\n");
  update();
  expect_terminal_shows_model();
  display_->finish(screen_);
  EXPECT_EQ(emulator_->cursor.row, screen_.row - 1);
}

TEST_F(DisplayTest, ARepaintRedrawsForANewSize) {
  print_at(1, 1, "TALVORAN", 0x70);
  update();
  emulator_ = std::make_unique<Emulator>(25, 80);  // a terminal that lost everything
  display_->repaint();
  update();
  expect_terminal_shows_model();
}

TEST_F(DisplayTest, OneBellPerRing) {
  ring_bell(screen_);
  ring_bell(screen_);
  update();
  EXPECT_EQ(emulator_->bells, 2);
  update();
  EXPECT_EQ(emulator_->bells, 2);
}

struct TerminalKind {
  const char* name;
  TerminalCapabilities (*caps)();
  bool bright_as_bold;
};

void PrintTo(const TerminalKind& kind, std::ostream* os) {
  *os << kind.name;
}

class DisplayOnTerminals : public DisplayTest,
                           public ::testing::WithParamInterface<TerminalKind> {};

// After every update of a run the terminal shows the model: drawing,
// scrolling the window, clearing in another colour, the texts of the end
// that scroll the whole screen.
TEST_P(DisplayOnTerminals, ShowTheModelThroughARun) {
  open(25, 80, GetParam().caps());
  bool bold = GetParam().bright_as_bold;
  set_color(screen_, 0, 7);
  print_text(screen_, "TALVORAN");
  set_color(screen_, 7, 0);
  print_spaces(screen_, 10);
  print_text(screen_, "By Tollandor (QZ0XX)");
  end_line(screen_);
  update();
  expect_terminal_shows_model(bold);

  set_color(screen_, 14, 1);
  for (int line = 0; line < 30; ++line) {
    print_text(screen_, "line " + std::to_string(line) + " \x01\x82\xc9");
    end_line(screen_);
    if (line % 7 == 0) {
      update();
      expect_terminal_shows_model(bold);
    }
  }
  update();
  expect_terminal_shows_model(bold);

  set_color(screen_, 0, 7);
  clear_screen(screen_);
  for (int code = 0; code < 256; ++code) print_symbol(screen_, static_cast<std::uint8_t>(code));
  update();
  expect_terminal_shows_model(bold);

  set_color(screen_, 23, 4);  // blinking light grey on red
  locate(screen_, 25, 1);
  write_end_text(screen_, "*Break*\r\n\r\nHit any key to return to system\r\n");
  update();
  expect_terminal_shows_model(bold);

  for (int row = 1; row <= kScreenHeight; ++row) screen_.at(row, 80) = Cell{'#', 0x07};
  update();
  expect_terminal_shows_model(bold);
  if (GetParam().caps().has(TermString::autowrap_off)) {
    EXPECT_FALSE(emulator_->wraps());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DisplayOnTerminals,
    ::testing::Values(TerminalKind{"sixteen_colours", sixteen_colours, false},
                      TerminalKind{"eight_colours", fallback_capabilities, true},
                      TerminalKind{"no_margins_or_erase", without_margins_or_erase, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without colours a highlighted blank is reverse video, which erasing would
// not give it: such blanks are written, plain ones still erased.
TEST_F(DisplayTest, WithoutColoursReverseBlanksAreWrittenNotErased) {
  auto caps = sixteen_colours();
  caps.colours = 0;
  open(25, 80, caps);
  print_at(3, 1, std::string(30, ' '), 0x70);
  print_at(4, 1, "x");
  std::string bytes = update();
  EXPECT_EQ(bytes.find("\x1b[30X"), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_NE(bytes.find(std::string(30, ' ')), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_NE(bytes.find("\x1b[79X"), std::string::npos) << testing::PrintToString(bytes);
  EXPECT_TRUE(emulator_->cell(3, 30).attrs.reverse);
}

// A terminal whose margins cannot be turned off and that scrolls when its
// bottom-right cell is written (ansi, cons25, sun): that cell is written by
// inserting where the terminal can insert.
TEST_F(DisplayTest, TheBottomRightCellIsInsertedWhereWritingItWouldScroll) {
  for (TermString insert :
       {TermString::insert_char, TermString::insert_chars, TermString::insert_mode_on}) {
    auto caps = early_wrap();
    for (TermString other :
         {TermString::insert_char, TermString::insert_chars, TermString::insert_mode_on})
      if (other != insert) caps.get(other).clear();
    open(25, 80, caps);
    for (int row = 1; row <= kScreenHeight; ++row)
      print_at(row, 1, std::string(80, 'a' + row % 26), row == 25 ? 0x1E : 0x07);
    screen_.at(25, 79) = Cell{'y', 0x70};
    screen_.at(25, 80) = Cell{'z', 0x1E};
    std::string bytes = update();
    expect_terminal_shows_model(true);
    EXPECT_EQ(bytes.find("\x1b[25;80H"), std::string::npos) << testing::PrintToString(bytes);
    EXPECT_EQ(emulator_->lines_scrolled_off, 0);
  }
}

// Without a way to insert the cell stays as the terminal has it, and is
// known to be so: once the screen scrolls, its character is drawn where it
// has gone.
TEST_F(DisplayTest, TheBottomRightCellIsDrawnOnceItHasMoved) {
  auto caps = early_wrap();
  for (TermString s : {TermString::insert_char, TermString::insert_chars,
                       TermString::insert_mode_on, TermString::insert_mode_off})
    caps.get(s).clear();
  open(25, 80, caps);
  for (int row = 1; row <= kScreenHeight; ++row) print_at(row, 1, std::string(80, 'a' + row % 26));
  screen_.at(25, 80) = Cell{'z', 0x07};
  update();
  EXPECT_EQ(emulator_->code_point(25, 80), U' ');
  EXPECT_EQ(emulator_->code_point(25, 79), U'a' + 25 % 26);
  locate(screen_, 25, 1);
  write_end_text(screen_, "\r\n");  // the whole screen scrolls
  update();
  EXPECT_EQ(emulator_->code_point(24, 80), U'z');
  for (int row = 1; row < kScreenHeight; ++row)
    for (int column = 1; column <= kScreenWidth; ++column)
      ASSERT_EQ(emulator_->code_point(row, column), cp437_code_point(screen_.at(row, column).code))
          << row << "," << column;
}

// The cursor's shape is set only where it can be set back to the terminal's
// own (Ss with Se); its colour is set while it shows and reset at the hand
// back where the terminal paints colours and takes a cursor colour.
TEST_F(DisplayTest, TheCursorsShapeAndColourAreTouchedOnlyWhereTheyCanBeSetBack) {
  struct Case {
    const char* what;
    TerminalCapabilities caps;
    bool shape, colour;
  };
  auto with_colour = sixteen_colours();
  with_colour.get(TermString::cursor_colour) = "\x1b]12;%p1%s\a";
  with_colour.get(TermString::cursor_colour_reset) = "\x1b]112\a";
  auto without_reset = with_colour;
  without_reset.get(TermString::cursor_style_reset).clear();
  auto mono = with_colour;
  mono.colours = 0;
  for (const Case& c :
       {Case{"Ss, Se, Cs, Cr", with_colour, true, true},
        Case{"Ss without Se", without_reset, false, true}, Case{"no colours", mono, true, false}}) {
    open(25, 80, c.caps);
    clear_screen(screen_);
    locate(screen_, 7, 3);
    show_cursor(screen_, CursorShape::insert);
    std::string shown = update();
    EXPECT_EQ(shown.find(" q") != std::string::npos, c.shape) << c.what;
    EXPECT_EQ(shown.find("\x1b]12;#aaaaaa\a") != std::string::npos, c.colour) << c.what;
    written_.clear();
    display_->finish(screen_);
    EXPECT_EQ(written_.find(" q") != std::string::npos, c.shape) << c.what;
    EXPECT_EQ(written_.find("\x1b]112\a") != std::string::npos, c.colour) << c.what;
    EXPECT_EQ(hand_back_bytes(c.caps).find("\x1b]112\a") != std::string::npos, c.colour) << c.what;
    EXPECT_EQ(hand_back_bytes(c.caps).find(" q") != std::string::npos, c.shape) << c.what;
  }
}

}  // namespace
}  // namespace talvoran
