// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include "console/keyboard.h"
#include "console/output.h"
#include "console/run_end.h"

namespace talvoran {
namespace {

// Edits one typed line: each key read is mapped to an action, which changes the text and redraws
// the cells it touched. Typed bytes are first gathered into a group, which goes into the text when
// no further key is waiting, when it is full, or before any other action. The screen cursor is
// followed by an index of its own, which each action brings back to the cursor index. The loop
// ends with Enter, a break or the end of the input.
enum class Action {
  type,
  enter,
  backspace,
  del,
  left,
  right,
  home,
  end,
  word_right,
  word_left,
  erase_to_end,
  erase_line,
  tab,
  toggle_insert,
  nothing,  // Ctrl+J: clears the insert flag, nothing else
  toggle_function_keys,
  break_line,
  silent,  // function keys
  bell,
  ignore,
};

// Whether the key's action clears the insert flag before it acts.
bool clears_insert(Action a) {
  switch (a) {
    case Action::enter:
    case Action::left:
    case Action::right:
    case Action::home:
    case Action::end:
    case Action::word_right:
    case Action::word_left:
    case Action::erase_to_end:
    case Action::erase_line:
    case Action::nothing:
    case Action::break_line:
      return true;
    // The insert toggle must be among these: if the flag were cleared first, toggling could only
    // ever turn it on.
    default:
      return false;
  }
}

Action character_action(std::uint8_t byte) {
  if (byte >= 32) return byte == kDiscardedCharacter ? Action::ignore : Action::type;
  // The cases cover every byte from 1 to 31.
  switch (byte) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return Action::type;
    case 2:
      return Action::word_left;
    case 3:
      return Action::break_line;
    case 5:
      return Action::erase_to_end;
    case 6:
      return Action::word_right;
    case 7:
    case 12:
    case 30:
    case 31:
      return Action::bell;
    case 8:
      return Action::backspace;
    case 9:
      return Action::tab;
    case 10:
      return Action::nothing;
    case 11:
      return Action::home;
    case 13:
      return Action::enter;
    case 14:
      return Action::end;
    case 18:
      return Action::toggle_insert;
    case 20:
      return Action::toggle_function_keys;
    case 21:
    case 27:
      return Action::erase_line;
    case 28:
      return Action::right;
    case 29:
      return Action::left;
    default:
      return Action::ignore;  // the byte 0
  }
}

Action special_action(std::uint8_t code) {
  switch (code) {
    case 71:
      return Action::home;
    case 75:
      return Action::left;
    case 77:
      return Action::right;
    case 79:
      return Action::end;
    case 82:
      return Action::toggle_insert;
    case 83:
      return Action::del;
    case 115:
      return Action::word_left;
    case 116:
      return Action::word_right;
    case 117:
      return Action::erase_to_end;
    default:
      break;
  }
  // These are F1 to F12 without modifiers, as function_key numbers them. With a modifier they ring
  // the bell: Shift+F1 is 84.
  if ((code >= 59 && code <= 68) || code == 133 || code == 134) return Action::silent;
  return Action::bell;
}

// Only ASCII letters and digits make up words; an underscore or a byte from 128 up separates them.
bool is_word_byte(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

class Editing {
 public:
  explicit Editing(Console& c)
      : c_(c), anew_(!c.output_is_console && c.devices.output.shows_lines_anew()) {}

  std::string run() {
    for (;;) {
      show_cursor(c_.screen, ed_.insert ? CursorShape::insert : CursorShape::normal);
      KeyText key;
      try {
        key = read_key(c_);
      } catch (const EndOfInput&) {
        hide_cursor(c_.screen);
        move_to(ed_.text.size());
        raise_error(error::kInputPastEndOfFile);
      }
      hide_cursor(c_.screen);
      auto byte = static_cast<std::uint8_t>(key.back());
      Action action = key.size() == 1 ? character_action(byte) : special_action(byte);
      if (action == Action::type) {
        if (ed_.pending.size() == kPendingGroupSize) put_pending();
        ed_.pending.push_back(static_cast<char>(byte));
        if (!key_waiting(c_)) put_pending();
        continue;
      }
      put_pending();
      if (clears_insert(action)) ed_.insert = false;
      if (act(action)) return ed_.text;
    }
  }

 private:
  // Returns true when the line is finished.
  bool act(Action action) {
    std::size_t length = ed_.text.size();
    switch (action) {
      case Action::enter:
        finish_line();
        return true;
      case Action::backspace:
        if (length == 0) break;
        // At index 0 there is nothing to the left, so the byte under the cursor is erased instead.
        if (ed_.cursor > 0) --ed_.cursor;
        change(ed_.cursor, [&] { ed_.text.erase(ed_.cursor, 1); });
        break;
      case Action::del:
        if (ed_.cursor < length) change(ed_.cursor, [&] { ed_.text.erase(ed_.cursor, 1); });
        break;
      case Action::left:
        if (ed_.cursor > 0) move_to(ed_.cursor - 1);
        break;
      case Action::right:
        if (ed_.cursor < length) {
          move_to(ed_.cursor + 1);
        } else {
          // At the end of the text, Right lengthens the line by a blank, within the length limit.
          put_bytes(" ");
        }
        break;
      case Action::home:
        move_to(0);
        break;
      case Action::end:
        move_to(length);
        break;
      case Action::word_right: {
        // Passes the rest of the current word, then the gap after it: in "ab cd", index 1 goes to
        // 3.
        std::size_t i = ed_.cursor;
        while (i < length && is_word_byte(ed_.text[i])) ++i;
        while (i < length && !is_word_byte(ed_.text[i])) ++i;
        move_to(i);
        break;
      }
      case Action::word_left: {
        // Looks at the byte before the index, so from the start of a word it goes to the start of
        // the previous one: in "ab cd", 3 goes to 0.
        std::size_t i = ed_.cursor;
        while (i > 0 && !is_word_byte(ed_.text[i - 1])) --i;
        while (i > 0 && is_word_byte(ed_.text[i - 1])) --i;
        move_to(i);
        break;
      }
      case Action::erase_to_end:
        change(ed_.cursor, [&] { ed_.text.resize(ed_.cursor); });
        break;
      case Action::erase_line:
        // Set before the change, which ends by stepping back to the cursor index; the old value
        // would lie past the emptied text.
        ed_.cursor = 0;
        change(0, [&] { ed_.text.clear(); });
        break;
      case Action::tab:
        // Stops are counted from the start of the text, not in screen columns: index 3 gets 5
        // blanks, index 8 gets 8.
        put_bytes(std::string(8 - ed_.cursor % 8, ' '));
        break;
      case Action::toggle_insert:
        ed_.insert = !ed_.insert;
        break;
      case Action::toggle_function_keys:
        toggle_function_key_line(c_.screen);
        break;
      case Action::break_line:
        move_to(length);
        break_program();
      case Action::bell:
        ring_bell(c_);
        break;
      case Action::type:
      case Action::nothing:
      case Action::silent:
      case Action::ignore:
        break;
    }
    return false;
  }

  // Enter: carried to the end of the text, then back to the cell where the
  // cursor stood. Should carrying it scroll the text window, that cell has
  // moved up with the text.
  void finish_line() {
    int row = c_.screen.row;
    int column = c_.screen.column;
    std::uint32_t scrolls = c_.screen.window_scrolls;
    move_to(ed_.text.size());
    // The unsigned difference stays right even if the counter wraps. A cursor on row 24 goes back
    // to row 23 after one scroll.
    row -= static_cast<int>(c_.screen.window_scrolls - scrolls);
    // The shown index is not put back to match, which is harmless only because act then ends the
    // line.
    c_.screen.row = row < 1 ? 1 : row;
    c_.screen.column = column;
  }

  void put_pending() {
    if (ed_.pending.empty()) return;
    std::string group;
    // Empties the pending bytes first, so a group that is refused is dropped and not tried again
    // with the next key.
    group.swap(ed_.pending);
    put_bytes(group);
  }

  // Puts bytes in at the cursor index as a whole, or refuses them with one bell.
  void put_bytes(std::string_view bytes) {
    std::size_t n = bytes.size();
    // Inserting lengthens the whole text, while overwriting only reaches as far as the last byte
    // put in. A full line of 255 can thus still be overwritten at index 100, but at index 250 a
    // group of 8 would reach 258 and is refused.
    std::size_t limit = ed_.insert ? ed_.text.size() + n : ed_.cursor + n;
    if (limit > kMaxLineLength) {
      ring_bell(c_);
      return;
    }
    std::size_t from = ed_.cursor;
    change(from, [&] {
      if (ed_.insert) {
        ed_.text.insert(from, bytes);
      } else {
        // Overwrites what is there and appends the rest: "xyz" at index 2 of "abc" gives "abxyz".
        ed_.text.replace(from, std::min(n, ed_.text.size() - from), bytes);
      }
      ed_.cursor = from + n;
    });
  }

  // Applies a change to the text (and perhaps the cursor index), then redraws
  // from the first changed index.
  template <typename Change>
  void change(std::size_t first_changed, Change apply) {
    std::size_t old_length = ed_.text.size();
    if (anew_) return change_anew(first_changed, apply);
    apply();
    step_back_to(first_changed);
    print_from(first_changed);
    std::size_t length = ed_.text.size();
    if (length < old_length) {
      for (std::size_t i = length; i < old_length; ++i) print_symbol(c_, ' ');
      ed_.shown = old_length;
      step_back_to(length);
    }
    step_back_to(ed_.cursor);
    if (ed_.cursor == length) right_edge();
  }

  // On a terminal written in lines, which cannot move its cursor back, the
  // line stands as typed: what is added at its end is written, any other
  // change writes the line anew, and the cursor's moves write nothing.
  template <typename Change>
  void change_anew(std::size_t first_changed, Change apply) {
    std::size_t old_length = ed_.text.size();
    apply();
    if (first_changed >= old_length) {
      print_from(old_length);
    } else {
      c_.devices.output.show_line_anew(old_length, ed_.text);
      c_.output_column += static_cast<int>(ed_.text.size()) - static_cast<int>(old_length);
    }
    ed_.shown = ed_.text.size();
  }

  void print_from(std::size_t index) {
    if (index < ed_.text.size()) print_symbols(c_, std::string_view(ed_.text).substr(index));
    ed_.shown = ed_.text.size();
  }

  void move_to(std::size_t target) {
    if (anew_) {
      ed_.cursor = target;
      return;
    }
    while (ed_.shown < target) {
      print_symbol(c_, static_cast<std::uint8_t>(ed_.text[ed_.shown]));
      ++ed_.shown;
      right_edge();
    }
    step_back_to(target);
    ed_.cursor = target;
  }

  void step_back_to(std::size_t index) {
    for (; ed_.shown > index; --ed_.shown) step_left();
  }

  // One cell to the left; left of column 1 is column 80 of the row above. The
  // top-left cell is as far as it goes (a redirected output leaves the screen
  // cursor where it was, so steps can outnumber the cells).
  void step_left() {
    ScreenState& s = c_.screen;
    if (s.column > 1) {
      --s.column;
    } else if (s.row > 1) {
      --s.row;
      s.column = kScreenWidth;
    }
  }

  void right_edge() { apply_right_edge_rule(c_, ed_); }

  Console& c_;
  const bool anew_;  // the output is a terminal written in lines
  LineEditor ed_;
};

}  // namespace

bool key_table_types(std::uint8_t code) {
  return character_action(code) == Action::type;
}

void apply_right_edge_rule(Console& c, const LineEditor& ed) {
  // Printing moves the screen cursor only when the output is the console.
  if (!c.output_is_console || c.screen.column != kPendingWrapColumn) return;
  // The shown index needs no update: after printing and stepping back, the cursor stands on the
  // same byte's cell, now in the new row.
  std::uint8_t byte =
      ed.shown < ed.text.size() ? static_cast<std::uint8_t>(ed.text[ed.shown]) : ' ';
  print_symbol(c, byte);
  // Back one cell: from column 2 of the new row to its column 1.
  --c.screen.column;
}

std::string edit_line(Console& c) {
  return Editing(c).run();
}

}  // namespace talvoran
