// SPDX-License-Identifier: MIT
// What the web layer asks of the host that runs the program: the page in a
// browser, or node for the tests and scripts. The host's side is host.js,
// which hands each call to the host object it was started with. A run's
// streams are either the page's keyboard and screen (the console) or bytes:
// the input the host was given, the output and errors it collects.
#pragma once

#include <cstdint>

extern "C" {

// 1 when keys come from the page's keyboard, 0 when they are bytes.
int talvoran_host_input_is_console();
// 1 when the output is drawn on the page, 0 when it is bytes.
int talvoran_host_output_is_console();

// Copies the key records that have come since the last call, at most `max`
// of them, kKeyRecordFields numbers each; answers how many.
int talvoran_host_take_keys(std::int32_t* records, int max);
// Sleeps until a key record comes, or for at most timeout_ms when that is
// not negative. Returns to the browser's event loop meanwhile.
void talvoran_host_wait(int timeout_ms);
// The host's clock in milliseconds, from any fixed start.
double talvoran_host_now();

// Reads at most `size` bytes of the input: how many, 0 at its end, -1 when
// it cannot be read (talvoran_host_error_text says why).
int talvoran_host_read_input(char* buffer, int size);
// Writes the bytes to stream 1 (output) or 2 (errors): 0, or
// kHostReaderGone when nobody reads the stream any more, or
// kHostWriteFailed.
int talvoran_host_write(int stream, const char* bytes, int size);
// The host's text of the last failure to read or write, at most size - 1
// bytes and a 0.
void talvoran_host_error_text(char* buffer, int size);

// The symbols the page draws for the 256 codes, in UTF-8, one after another,
// each followed by a line feed.
void talvoran_host_set_glyphs(const char* text, int size);
// Shows the cells (25 x 80, a code and an attribute each), the cursor (row
// and column from 1; shape 0 hidden, 1 normal, 2 insert) and the bells rung
// so far.
void talvoran_host_show(const std::uint8_t* cells, int row, int column, int shape,
                        std::uint32_t bells);
// Bytes the printer echo sends to the printer.
void talvoran_host_print(const char* bytes, int size);
// The run has handed the console back: the host may offer another.
void talvoran_host_ended();
}

namespace talvoran {

// The fields of a key record: pressed (1) or released (0), the key code
// (KeyboardEvent.keyCode), the character it types (a code point, 0 for
// none) and the modifiers (kHostCtrl, kHostAlt, kHostShift).
inline constexpr int kKeyRecordFields = 4;
inline constexpr std::int32_t kHostCtrl = 1, kHostAlt = 2, kHostShift = 4;

inline constexpr int kHostReaderGone = 1, kHostWriteFailed = 2;

}  // namespace talvoran
