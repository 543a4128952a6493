// SPDX-License-Identifier: MIT
// Turns the bytes a terminal sends for key presses into the keys of the
// console. Pure: bytes go in with feed(), decoded events come out of next().
// A lone Esc cannot be told from the start of a sequence until a moment has
// passed without more bytes; the reader measures that moment and then calls
// timeout(), which takes what is held as it stands. A CSI or SS3 sequence
// whose bytes before the final one reach kLongestSequence is one unlisted
// key, consumed up to its final byte, however its bytes arrive. The strings
// a terminal sends (OSC, DCS, SOS, PM, APC: answers to queries, some pastes)
// are taken whole to their terminator and give no key at all; one that a
// pause cuts short is dropped whole.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/key_source.h"
#include "console/platform/charset.h"
#include "console/platform/terminal_replies.h"

namespace talvoran {

inline constexpr std::size_t kLongestSequence = 64;

// One form of key sequence that begins with CSI (ESC [) or SS3 (ESC O): a
// row of the decoder's table. The decoder looks each sequence up by its
// opener, private marker, final byte and first parameter, and takes the
// first row that fits; the tests walk the same rows. A terminal's own form
// is a row of its own.
struct KeyForm {
  enum class Opener : unsigned char { csi, ss3 };
  enum class Reading : unsigned char {
    modified,     // the key, with the modifiers of the sequence's parameter (CSI 1;5D, SS3 5P)
    numbered,     // the key, with the modifiers of the second parameter (CSI 15;2~)
    exact,        // the key with the row's modifiers, only with the row's parameter alone
    fixed,        // the key with the row's modifiers, whatever the parameters
    character,    // the row's character (the keypad in application mode)
    suffixed,     // the key CSI n ~ names, with the row's modifiers added (rxvt's $ ^ @)
    other_key,    // CSI 27;m;c ~: the character c with the modifiers m
    kitty_key,    // CSI c;m u: the character or function key c with the modifiers m
    linux_f_key,  // CSI [ and a letter A to E: F1 to F5
    mouse,        // CSI M and three characters: a mouse report, no key
    no_key,       // a report, not a key (focus, paste brackets, mouse)
    attributes,   // the answer to DA1, no key: every answer due has come
  };
  static constexpr int kNoParameter = -1;   // first: no parameter at all
  static constexpr int kAnyParameter = -2;  // first: any, or none

  Opener opener;
  char marker;  // the private marker before the parameters (< = > ?), or 0
  char final;
  int first;  // kNoParameter, kAnyParameter, or the number the first parameter is
  Reading reading;
  NamedKey key;
  unsigned mods;
  char character;       // for Reading::character
  const char* sent_by;  // who sends it, and what it is
};

// Every row, in the order the decoder tries them.
std::span<const KeyForm> key_forms();

// The key tables of the decoder, for a keyboard that reports keys rather
// than bytes (the Windows console's input records):
// a control byte as a key: 0 Ctrl+2, 8 Backspace, 9 Tab, 13 Enter, 10
// Ctrl+Enter, any other as its character;
InputEvent control_byte_event(std::uint8_t byte);
// a character key with modifiers: Ctrl gives its control byte, Ctrl+Alt the
// break, pause and echo stand-ins (C, S, P), Alt its Alt code, and a plain
// character its code page code; nothing when it is no key (a character the
// code page lacks, a control symbol the line editor does not type);
std::optional<InputEvent> character_event(char32_t cp, unsigned modifiers);
// a named key with modifiers (Ins a toggle key).
InputEvent named_key_event(NamedKey key, unsigned modifiers);

class KeyDecoder {
 public:
  enum class Result : unsigned char {
    event,      // an event was taken
    nothing,    // nothing is held
    need_more,  // the bytes held may begin a longer sequence: wait, then timeout()
  };

  // Where the decoder stands in a sequence too long to be a key, whose
  // bytes are dropped up to its final byte.
  enum class Overlong : unsigned char {
    none,
    csi_parameters,
    csi_intermediates,
    ss3_parameters,
    string,  // a string from the terminal, dropped to its terminator
  };

  // Bytes from 128 up are read as UTF-8, or as the characters of an 8-bit
  // code set.
  explicit KeyDecoder(const Charset& charset = Charset::utf8()) : charset_(charset) {}

  void feed(std::string_view bytes);
  Result next(InputEvent& event);
  void timeout();
  bool holding() const { return !held_.empty() || overlong_ != Overlong::none; }
  // The terminal's answers among the bytes so far.
  const TerminalReplies& replies() const { return replies_; }

 private:
  void decode(bool final);
  void note_reply(char kind, std::string_view body);
  std::size_t drop_overlong(std::string_view bytes);

  Charset charset_;
  std::string held_;  // bytes not yet decoded: the start of a sequence
  std::deque<InputEvent> ready_;
  Overlong overlong_ = Overlong::none;
  int string_pending_ = 0;     // UTF-8 continuation bytes still due inside a string
  bool after_escape_ = false;  // the last key was Esc
  TerminalReplies replies_;
};

}  // namespace talvoran
