// SPDX-License-Identifier: MIT
// The program run on a pseudo-terminal whose output is read by a terminal
// emulator (libvterm), so that tests see the screen a person would see.
//
//   PtyTerminal term;                       // 80 x 25, xterm-256color, C.UTF-8
//   term.send("l");
//   ASSERT_TRUE(term.wait_for_text(5, 1, "LAT  (DD.MM)? "));
//   term.cell(1, 1).foreground;             // PC colour number 0-15
//   auto status = term.wait_for_exit();     // the exit status, or none
//   term.termios_restored();                // the slave's settings as before
//
// Output is read only while a wait runs: every wait polls the pty with a
// deadline and re-checks its condition after each read. A wait for the
// screen gives up early once the program has gone quiet (asleep, with no
// output for kQuiet): the screen cannot change any more, so the test fails at
// once with what it wanted and what the screen shows. Every byte the
// program wrote to the terminal is kept (raw()).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace talvoran::e2e {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kDeadline = 5s;
// How long a sleeping program must stay silent before a screen wait takes
// it as gone quiet: far above the time a key takes through the pty to the
// program and its answer back, under load too.
inline constexpr std::chrono::milliseconds kQuiet = 500ms;

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";          // LC_ALL; empty: not set
  std::string locale_path{};               // LOCPATH, where that locale is found; empty: not set
  bool stdin_pipe = false;                 // standard input is a pipe fed by send()
  bool stdout_pipe = false;                // standard output is a pipe, read into piped_output()
  std::vector<int> ignored_signals{};      // ignored when the program starts, as nohup does
  std::vector<std::string> environment{};  // more variables, NAME=value
  // Answers the emulated terminal gives of its own to what the program asks
  // (DA1, DECRQSS, cursor reports); false: it answers nothing.
  bool own_answers = true;
  // Questions (as the program writes them) with the answers a terminal
  // other than libvterm gives, sent before its own.
  std::vector<std::pair<std::string, std::string>> answers{};
};

enum class CursorShape { block, underline, bar };

struct ScreenCell {
  std::string text;    // the character as UTF-8; a blank for an empty cell
  int foreground = 7;  // PC colours, reverse video already applied
  int background = 0;
  bool reverse = false;
  bool blink = false;
  bool bold = false;
  bool default_colours = false;  // in the terminal's own colours, not set ones
};

// Keys as the emulated terminal sends them in the modes the program set.
enum class TerminalKey { up, keypad_enter };

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options = {});
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Keys: bytes to the terminal (or to the standard input pipe).
  void send(std::string_view bytes);
  // What the emulated terminal would send for a key now, in the modes the
  // program has set (keypad transmit mode, cursor key mode); nothing is sent.
  std::string key_bytes(TerminalKey key);
  void close_stdin_pipe();
  void close_stdout_pipe();  // the reader of standard output goes away
  // Bytes written to the terminal from the slave side, as the next program
  // run on it would write them (through the terminal's output settings).
  void write_as_next_program(std::string_view bytes);
  // The terminal goes away: the master side is closed, and the program's
  // reads and writes on the terminal fail from now on.
  void hang_up();
  // The terminal stops taking output (as a stalled link or a stopped
  // emulator does): the program's writes wait until it starts again.
  void stop_output();
  void start_output();
  void interrupt();  // SIGINT to the program
  void signal(int number);
  // A new size for the pty and the emulated screen; the kernel tells the
  // program with SIGWINCH.
  void resize(int rows, int columns);
  pid_t pid() const { return pid_; }

  // Reads output until the condition holds, or the deadline passes, or the
  // program has ended and its last output is read. Answers the condition.
  bool wait_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds deadline = kDeadline);
  // As wait_until, for a condition on what the terminal shows: it also
  // gives up once the program has gone quiet. On failure, describe() (when
  // given) is written to the test's error stream with the screen.
  bool wait_for_screen(const std::function<bool()>& condition,
                       const std::function<std::string()>& describe = nullptr,
                       std::chrono::milliseconds deadline = kDeadline);
  bool wait_for_text(int row, int column, std::string_view text,
                     std::chrono::milliseconds deadline = kDeadline);
  // Waits until the output is quiet for a moment after the last byte, for
  // captures of what one key makes the program write.
  void settle(std::chrono::milliseconds quiet = 150ms,
              std::chrono::milliseconds deadline = kDeadline);
  // The exit status, or none when the program has not exited normally in time.
  std::optional<int> wait_for_exit(std::chrono::milliseconds deadline = kDeadline);
  bool exited() const { return exited_; }
  int exit_signal() const;  // the signal that ended the program, or 0

  // The emulated screen; rows and columns from 1.
  int rows() const { return options_.rows; }
  int columns() const { return options_.columns; }
  ScreenCell cell(int row, int column) const;
  std::string text(int row, int column, int length) const;  // UTF-8
  std::string row_text(int row) const;                      // the whole row, trailing blanks cut
  std::string screen_dump() const;                          // every row, for failure messages
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  bool cursor_blinks() const { return cursor_blink_; }
  int bells() const { return bells_; }
  int lines_scrolled_off() const { return lines_pushed_; }  // rows pushed off the top

  const std::string& raw() const { return raw_; }
  const std::string& piped_output() const { return piped_; }

  // The terminal settings seen on the slave side, before the run and now.
  const termios& termios_before() const { return before_; }
  termios termios_now() const;
  // Settings made on the slave side, as another program on the terminal does.
  void set_termios(const termios& settings);
  bool termios_restored() const;

 private:
  friend struct VtermCallbacks;
  bool pump(std::chrono::milliseconds timeout);
  bool program_asleep() const;
  void reap(bool block);
  int pc_colour(const void* colour, bool foreground) const;

  PtyOptions options_;
  int master_ = -1, slave_ = -1;
  int stdin_write_ = -1, stdout_read_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int wait_status_ = 0;
  termios before_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  CursorShape cursor_shape_ = CursorShape::block;
  bool cursor_blink_ = false;
  std::string* capture_ = nullptr;  // where the terminal's own output goes instead, for key_bytes
  int bells_ = 0, lines_pushed_ = 0;
  std::string raw_, piped_;
};

// Bytes shown the way cat -v shows them (^X, M-x), for messages and reports.
std::string escaped(std::string_view bytes);

// Whether two termios settings are the same in every field a program sets.
bool same_termios(const termios& a, const termios& b);

}  // namespace talvoran::e2e
