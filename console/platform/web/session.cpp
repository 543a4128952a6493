// SPDX-License-Identifier: MIT
// The session of a run in a browser tab or under node. The host says once
// whether the keys and the output are the page's or bytes; there is no
// terminal to put into a mode, no break handling of the system's to switch
// off, and no signal: handing back is showing the last screen with the
// cursor, flushing the output, and telling the host that the run is over.
#include "console/platform/session.h"

#include <memory>
#include <string_view>

#include "console/platform/null_display.h"
#include "console/platform/output_failure.h"
#include "console/platform/stdout_sink.h"
#include "console/platform/web/host.h"
#include "console/platform/web/host_stream_input.h"
#include "console/platform/web/page_display.h"
#include "console/platform/web/page_input.h"
#include "console/platform/web/page_printer.h"

namespace talvoran {

struct PlatformSession::State {
  explicit State(UndoSteps& undo)
      : input_console(talvoran_host_input_is_console() != 0),
        output_console(talvoran_host_output_is_console() != 0),
        output([](std::string_view bytes) {
          return talvoran_host_write(1, bytes.data(), static_cast<int>(bytes.size()));
        }) {
    // Undone last first: the output is flushed, then the host is told.
    undo.push([] { talvoran_host_ended(); });
    undo.push([this] { output.flush(); });
    if (output_console) {
      display = std::make_unique<PageDisplay>();
    } else {
      display = std::make_unique<NullDisplay>();
    }
    if (input_console) {
      keys = std::make_unique<PageInput>();
    } else {
      keys = std::make_unique<HostStreamInput>();
    }
  }

  const bool input_console, output_console;
  StdoutSink output;
  PagePrinter printer;
  std::unique_ptr<Display> display;
  std::unique_ptr<KeySource> keys;
};

// The streams are the host's, whatever descriptors a caller names.
PlatformSession::PlatformSession(int /*input_fd*/, int /*output_fd*/)
    : state_(std::make_unique<State>(undo_)),
      input_console_(state_->input_console),
      output_console_(state_->output_console) {
  devices_.emplace(Devices{*state_->display, *state_->keys, state_->output, state_->printer});
}

PlatformSession::~PlatformSession() {
  restore();
}

// No handler ends a run behind the program's back here, and no input is
// given back: nothing needs the count.
void PlatformSession::follow_keys_used(const KeyCount& /*keys_used*/) {}

}  // namespace talvoran
