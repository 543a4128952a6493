// SPDX-License-Identifier: MIT
#include "console/platform/session.h"

#include <memory>
#include <string>

#include "console/platform/null_display.h"
#include "console/platform/output_failure.h"
#include "console/platform/stdout_sink.h"
#include "console/platform/terminal_capabilities.h"
#include "console/platform/terminal_display.h"
#include "console/platform/windows/console_bell.h"
#include "console/platform/windows/console_input.h"
#include "console/platform/windows/console_modes.h"
#include "console/platform/windows/console_signals.h"
#include "console/platform/windows/handle_io.h"
#include "console/platform/windows/port_printer.h"
#include "console/platform/windows/stream_input.h"
#include "console/platform/windows/window_watch.h"

namespace talvoran {
namespace {

// The console's modes are worked out without the system's headers; their
// values are the system's.
static_assert(mode_flag::processed_input == ENABLE_PROCESSED_INPUT &&
              mode_flag::line_input == ENABLE_LINE_INPUT &&
              mode_flag::echo_input == ENABLE_ECHO_INPUT &&
              mode_flag::window_input == ENABLE_WINDOW_INPUT &&
              mode_flag::mouse_input == ENABLE_MOUSE_INPUT &&
              mode_flag::insert == ENABLE_INSERT_MODE &&
              mode_flag::quick_edit == ENABLE_QUICK_EDIT_MODE &&
              mode_flag::extended_flags == ENABLE_EXTENDED_FLAGS &&
              mode_flag::virtual_terminal_input == ENABLE_VIRTUAL_TERMINAL_INPUT &&
              mode_flag::processed_output == ENABLE_PROCESSED_OUTPUT &&
              mode_flag::virtual_terminal_processing == ENABLE_VIRTUAL_TERMINAL_PROCESSING &&
              mode_flag::no_auto_return == DISABLE_NEWLINE_AUTO_RETURN && kUtf8CodePage == CP_UTF8);

bool console_mode(HANDLE h, DWORD* mode) {
  return h != nullptr && ::GetConsoleMode(h, mode);
}

}  // namespace

// Everything the session holds on this system; members in the order they
// are set up, so that they go in the reverse order after the undo steps.
// The constructor takes the steps one by one.
struct PlatformSession::State {
  State(int input_fd, int output_fd, UndoSteps& undo);

  // Which handles are the console, and what its output can do.
  void find_streams();
  // What a way out must put back, read before anything is changed: the
  // modes, the code pages, the cursor and the bytes of the screen's hand back.
  void plan_hand_back();
  // The handler first, so that every later step is covered on the ways out
  // that skip restore().
  void install_handlers();
  void take_console();
  void build_display();
  void build_key_source();

  UndoSteps& undo_;
  HANDLE input_, output_;
  DWORD input_mode_ = 0, output_mode_ = 0;
  bool input_console_ = false, output_console_ = false;
  TerminalCapabilities caps_;
  ConsoleHandBack hand_back_plan_;
  ConsoleSignals signals_;
  StdoutSink output_sink_;
  PortPrinter printer_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<KeySource> keys_;
  ConsoleInput* console_keys_ = nullptr;  // keys_, when the input is the console
  StreamInput* stream_ = nullptr;         // keys_, when the input is redirected
  TerminalSize drawn_size_;               // the window's size when it was last drawn
  std::string hand_back_;                 // the display's hand back, for the handler
};

PlatformSession::State::State(int input_fd, int output_fd, UndoSteps& undo)
    : undo_(undo),
      input_(handle_of(input_fd)),
      output_(handle_of(output_fd)),
      output_sink_([h = output_](std::string_view bytes) { return write_or_error(h, bytes); }) {
  undo_.push([this] { output_sink_.flush(); });
  find_streams();
  plan_hand_back();
  install_handlers();
  take_console();
  build_display();
  build_key_source();
}

void PlatformSession::State::find_streams() {
  input_console_ = console_mode(input_, &input_mode_);
  output_console_ = console_mode(output_, &output_mode_);
  if (output_console_) caps_ = read_terminal_capabilities();
}

void PlatformSession::State::plan_hand_back() {
  ConsoleHandBack& plan = hand_back_plan_;
  if (output_console_) {
    hand_back_ = hand_back_bytes(caps_);
    plan.output = output_;
    plan.output_mode = output_mode_;
    UINT code_page = ::GetConsoleOutputCP();
    if (code_page != 0 && run_output_code_page(code_page) != 0) plan.output_code_page = code_page;
    plan.cursor_saved = ::GetConsoleCursorInfo(output_, &plan.cursor);
    plan.bytes = hand_back_;
  }
  if (input_console_) {
    plan.input = input_;
    plan.input_mode = input_mode_;
  }
}

void PlatformSession::State::install_handlers() {
  signals_.install(hand_back_plan_);
  undo_.push([this] { signals_.uninstall(); });
}

void PlatformSession::State::take_console() {
  const ConsoleHandBack& plan = hand_back_plan_;
  if (input_console_ && ::SetConsoleMode(input_, run_input_mode(input_mode_)))
    undo_.push([h = input_, mode = input_mode_] { ::SetConsoleMode(h, mode); });
  // A console that cannot read control sequences (before Windows 10) is
  // written as a redirected output is, in lines.
  if (output_console_ && ::SetConsoleMode(output_, run_output_mode(output_mode_))) {
    undo_.push([h = output_, mode = output_mode_] { ::SetConsoleMode(h, mode); });
  } else {
    output_console_ = false;
  }
  if (output_console_ && plan.output_code_page != 0 &&
      ::SetConsoleOutputCP(run_output_code_page(plan.output_code_page)))
    undo_.push([cp = plan.output_code_page] { ::SetConsoleOutputCP(cp); });
  if (plan.cursor_saved) {
    undo_.push([h = output_, cursor = plan.cursor] {
      CONSOLE_CURSOR_INFO shown = cursor;
      shown.bVisible = TRUE;
      ::SetConsoleCursorInfo(h, &shown);
    });
  }
}

void PlatformSession::State::build_display() {
  if (output_console_) {
    drawn_size_ = console_window_size(output_);
    auto terminal = std::make_unique<TerminalDisplay>(
        caps_, Charset::of_environment(),
        [h = output_](std::string_view bytes) {
          if (!write_all(h, bytes)) end_on_output_failure(static_cast<int>(::GetLastError()));
        },
        [this] { return drawn_size_ = console_window_size(output_); });
    // A window-buffer-size record or the window watch, or a window that is
    // not the size last drawn.
    terminal->set_repaint_check([this] {
      bool resized = console_keys_ && console_keys_->take_resize();
      TerminalSize now = console_window_size(output_);
      return resized || now.rows != drawn_size_.rows || now.columns != drawn_size_.columns;
    });
    TerminalDisplay* shown = terminal.get();
    undo_.push([shown] { shown->hand_back(); });
    display_ = std::move(terminal);
  } else if (input_console_) {
    display_ = std::make_unique<ConsoleBell>();
  } else {
    display_ = std::make_unique<NullDisplay>();
  }
}

void PlatformSession::State::build_key_source() {
  if (input_console_) {
    auto console =
        std::make_unique<ConsoleInput>(input_, signals_, output_console_ ? output_ : nullptr);
    console_keys_ = console.get();
    keys_ = std::move(console);
  } else {
    auto stream = std::make_unique<StreamInput>(input_, signals_);
    stream_ = stream.get();
    keys_ = std::move(stream);
  }
}

PlatformSession::PlatformSession(int input_fd, int output_fd)
    : state_(std::make_unique<State>(input_fd, output_fd, undo_)),
      input_console_(state_->input_console_),
      output_console_(state_->output_console_) {
  devices_.emplace(
      Devices{*state_->display_, *state_->keys_, state_->output_sink_, state_->printer_});
}

PlatformSession::~PlatformSession() {
  restore();
}

void PlatformSession::follow_keys_used(const KeyCount& keys_used) {
  StreamInput* stream = state_->stream_;
  if (stream && stream->offset_after(0) >= 0)
    ConsoleSignals::follow_input(state_->input_, stream->offset_after(0), &keys_used);
}

}  // namespace talvoran
