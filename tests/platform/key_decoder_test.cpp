// SPDX-License-Identifier: MIT
#include "console/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace talvoran {
namespace {

using namespace std::string_literals;

}  // namespace

// Feeds the bytes that terminals send to KeyDecoder and compares the resulting events with PC key
// codes. Most tests list rows that decode() feeds in one read, draining with take() before and
// after timeout(); decode_byte_by_byte() splits the same bytes into single reads. Later tests take
// their bytes from key files and from terminfo entries. PrintTo stands outside the unnamed
// namespace so that GoogleTest can find it by argument-dependent lookup. Its name tables are
// indexed by enum value and must keep the enums' order.
void PrintTo(const InputEvent& e, std::ostream* os) {
  static const char* const kKinds[] = {"key", "break", "pause", "end", "toggle"};
  static const char* const kKeyKinds[] = {"char", "special", "unlisted"};
  *os << kKinds[static_cast<int>(e.kind)];
  // Only these two kinds carry a key worth showing. The int{} makes the code print as a number,
  // since a byte type would stream as a character.
  if (e.kind == InputEvent::Kind::key || e.kind == InputEvent::Kind::toggle_key)
    *os << " " << kKeyKinds[static_cast<int>(e.key.kind)] << " " << int{e.key.code};
}

namespace {

// A key that types a character code, given as a number or a letter: C(13) is Enter and C('a') the
// letter.
InputEvent C(int code) {
  return {InputEvent::Kind::key, character_key(static_cast<std::uint8_t>(code))};
}
// A key known by its key code and not by a character: S(72) is Up, while C(72) would be the letter
// H.
InputEvent S(int code) {
  return {InputEvent::Kind::key, {Key::Kind::special, static_cast<std::uint8_t>(code)}};
}
// A key press without a code. It is still one event, unlike input that is dropped, for which the
// rows expect an empty list.
const InputEvent U{InputEvent::Kind::key, Key{}};
// Ins: the key 82 (or a key without a code, with Ctrl or Alt), as a toggle key.
const InputEvent kIns{InputEvent::Kind::toggle_key, {Key::Kind::special, 82}};
const InputEvent kInsUnlisted{InputEvent::Kind::toggle_key, Key{}};
// Break and pause are kinds of their own, not keys with codes: the byte 3 gives C(3), while
// Ctrl+Alt+C gives kBreak.
const InputEvent kBreak{InputEvent::Kind::break_key, {}};
const InputEvent kPause{InputEvent::Kind::pause_key, {}};

// Drains the decoder until next() gives anything but an event. That may be need_more, in which
// case the unfinished bytes stay in the decoder for the next feed() or timeout().
std::vector<InputEvent> take(KeyDecoder& d) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e) == KeyDecoder::Result::event) out.push_back(e);
  return out;
}

// Decodes bytes as one read, then lets the Esc timeout pass.
std::vector<InputEvent> decode(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes);
  auto out = take(d);
  // The timeout settles bytes still held, such as a lone Esc, which becomes C(27) only now; the
  // second take() adds such events after the first ones.
  d.timeout();
  for (const auto& e : take(d)) out.push_back(e);
  InputEvent e;
  EXPECT_EQ(d.next(e), KeyDecoder::Result::nothing) << "bytes held after the timeout";
  return out;
}

// Decodes bytes fed one at a time, then lets the Esc timeout pass.
std::vector<InputEvent> decode_byte_by_byte(const std::string& bytes) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  for (char byte : bytes) {
    // Draining after each byte puts a read boundary at every place in the sequence. The three
    // bytes of \x1b[A must give no event twice and then a single S(72).
    d.feed(std::string(1, byte));
    for (const auto& e : take(d)) out.push_back(e);
  }
  d.timeout();
  for (const auto& e : take(d)) out.push_back(e);
  return out;
}

// The bytes of a key file's line: \xNN escapes and plain characters.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The test on i + 3 makes sure that both hex digits exist before they are read. Adding 3, with
    // the loop's own step, passes the four characters of the escape: the six characters \x1b[A
    // become three bytes.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else if (text[i] == '\\' && i + 1 < text.size()) {
      char c = text[++i];
      // An escaped character other than r, n or t stands for itself, so two backslashes give one.
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The bytes are a std::string so that a row can hold a zero byte, written with the s suffix; a
// plain literal would end at the zero.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<InputEvent> events;
};

// Each row gets a new decoder inside decode(), so nothing held from one row can change the next.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.what;
}

// Two bytes can mean one key (0x7F and 0x08 are both 8), and the byte 0 is no character but the
// special key 3. The last row shows that a sequence ends exactly at its final byte: c and d after
// \x1b[A are typed as letters.
TEST(KeyDecoder, PlainBytes) {
  check({
      {"letters and digits", "aZ7", {C('a'), C('Z'), C('7')}},
      {"Ctrl+C is the byte 3, no break", "\x03", {C(3)}},
      {"Ctrl+S and Ctrl+Q are keys", "\x13\x11", {C(19), C(17)}},
      {"Delete and Ctrl+H are Backspace", "\x7f\x08", {C(8), C(8)}},
      {"Enter", "\r", {C(13)}},
      {"Ctrl+Enter, Ctrl+J", "\n", {C(10)}},
      {"Tab", "\t", {C(9)}},
      {"Ctrl+2 gives the byte 0", "\0"s, {S(3)}},
      {"other control bytes", "\x01\x1a\x1c\x1f", {C(1), C(26), C(28), C(31)}},
      {"several keys and a sequence in one read",
       "ab\x1b[Acd",
       {C('a'), C('b'), S(72), C('c'), C('d')}},
  });
}

// The number after the semicolon is one plus a sum of bits: Shift 1, Alt 2, Ctrl 4. So 5 is Ctrl,
// as in \x1b[1;5D for Ctrl+Left, and the rows take 9 as Meta and 17 as Super. Ins must stay a
// toggle key under each modifier, even where it loses its code.
TEST(KeyDecoder, XtermCursorAndEditingKeys) {
  check({
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {S(72), S(80), S(77), S(75)}},
      {"Home End", "\x1b[H\x1b[F", {S(71), S(79)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kIns, S(83), S(73), S(81)}},
      {"Ins with modifiers is still the toggle key",
       "\x1b[2;2~\x1b[2;5~\x1b[2;3~\x1b\x1b[2~\x1b[2;17~",
       {kIns, kInsUnlisted, kInsUnlisted, kInsUnlisted, kInsUnlisted}},
      {"Ctrl+Left Ctrl+Right", "\x1b[1;5D\x1b[1;5C", {S(115), S(116)}},
      {"Ctrl+Home Ctrl+End", "\x1b[1;5H\x1b[1;5F", {S(119), S(117)}},
      {"Ctrl+PgUp Ctrl+PgDn", "\x1b[5;5~\x1b[6;5~", {S(132), S(118)}},
      {"Shift on the cursor block is the key alone", "\x1b[1;2A\x1b[3;2~", {S(72), S(83)}},
      {"Ctrl+Up, Alt+Left, Ctrl+Del have no code", "\x1b[1;5A\x1b[1;3D\x1b[3;5~", {U, U, U}},
      {"Meta counts as Alt", "\x1b[1;9D", {U}},
      {"Super has no PC key", "\x1b[1;17H", {U}},
      {"Shift+Tab", "\x1b[Z", {S(15)}},
      {"older form CSI m X", "\x1b[5D", {S(115)}},
  });
}

// F1 to F10 count up from 59 alone, 84 with Shift, 94 with Ctrl and 104 with Alt, so Shift+F5 is
// 84 + 4 = 88. F11 and F12 are 133 and 134, plus 2, 4 or 6 for the same modifiers: Ctrl+F12 is
// 138. The numbers before the tilde skip 16 and 22, so they can't be turned into keys by one
// subtraction.
TEST(KeyDecoder, FunctionKeysWithModifiers) {
  check({
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {S(59), S(60), S(61), S(62)}},
      {"F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {S(63), S(64), S(65), S(66), S(67), S(68)}},
      {"F11 F12", "\x1b[23~\x1b[24~", {S(133), S(134)}},
      {"VT220 F1-F4", "\x1b[11~\x1b[14~", {S(59), S(62)}},
      {"Shift+F1 Ctrl+F2 Alt+F4", "\x1b[1;2P\x1b[1;5Q\x1b[1;3S", {S(84), S(95), S(107)}},
      {"Shift Ctrl Alt with F5", "\x1b[15;2~\x1b[15;5~\x1b[15;3~", {S(88), S(98), S(108)}},
      {"Shift Ctrl Alt with F11 F12", "\x1b[23;2~\x1b[24;5~\x1b[24;3~", {S(135), S(138), S(140)}},
      {"Ctrl+Shift+F1 has no code", "\x1b[1;6P", {U}},
      {"SS3 with a modifier first", "\x1bO5P\x1bO2R", {S(94), S(86)}},
  });
}

// In rxvt's forms the last byte carries the modifier: $ is Shift, ^ is Ctrl and @ is both, so
// \x1b[11^ is Ctrl+F1 (94) and \x1b[11@ has no code. The Linux console's second [ belongs to the
// sequence; if it ended there, the A of \x1b[[A would be typed. The code 25 is F13, read as
// Shift+F3: 84 + 2 = 86.
TEST(KeyDecoder, LinuxConsoleAndRxvtAliases) {
  check({
      {"Linux F1-F5", "\x1b[[A\x1b[[B\x1b[[E", {S(59), S(60), S(63)}},
      {"Linux Home End", "\x1b[1~\x1b[4~", {S(71), S(79)}},
      {"F13-F20 are Shift+F3-F10",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[34~",
       {S(86), S(87), S(88), S(93)}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {S(71), S(79)}},
      {"rxvt Shift arrows", "\x1b[a\x1b[d", {S(72), S(75)}},
      {"rxvt Ctrl arrows", "\x1bOd\x1bOc\x1bOa", {S(115), S(116), U}},
      {"rxvt $ ^ @ suffixes",
       "\x1b[23$\x1b[11^\x1b[7^\x1b[2$\x1b[11@",
       {S(135), S(94), S(119), kIns, U}},
      {"rxvt Esc before a sequence adds Alt", "\x1b\x1b[11~\x1b\x1b[A", {S(104), U}},
      {"keypad in application mode", "\x1bOp\x1bOy\x1bOk\x1bOM", {C('0'), C('9'), C('+'), C(13)}},
  });
}

// Alt+letter codes follow the place on the keyboard, not the alphabet: q is 16, x 45 and m 50. The
// digits run from 120 for 1 to 129 for 0. The literals before the digits are split because a hex
// escape takes in all the hex digits that follow it, so \x1b1 would be one escape.
TEST(KeyDecoder, AltPrefixAndControlKeyStandIns) {
  check({
      {"Alt+letters either case", "\x1bq\x1bQ\x1bx\x1bm", {S(16), S(16), S(45), S(50)}},
      {"Alt+digits minus equals",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {S(120), S(129), S(130), S(131)}},
      {"Alt with other characters", "\x1b,\x1b\x7f\x1b\r", {U, U, U}},
      {"Esc Tab is the Linux console's Shift+Tab", "\x1b\t", {S(15)}},
      {"Ctrl+Alt+C is the break", "\x1b\x03", {kBreak}},
      {"Ctrl+Alt+S stands for the pause key", "\x1b\x13", {kPause}},
      {"Ctrl+Alt+P stands for Ctrl+PrtSc", "\x1b\x10", {S(114)}},
      {"other Ctrl+Alt keys", "\x1b\x01", {U}},
  });
}

// xterm's default Alt sets the eighth bit: Ctrl+Alt+letter is a code from
// 0x80 to 0x9F, which no locale types as a character.
TEST(KeyDecoder, EighthBitAltIsCtrlAltWithTheLetter) {
  check({
      {"Ctrl+Alt+C, S and P as U+0083, U+0093, U+0090",
       "\xc2\x83\xc2\x93\xc2\x90",
       {kBreak, kPause, S(114)}},
      {"other Ctrl+Alt letters have no code", "\xc2\x81\xc2\x9a", {U, U}},
      {"the characters from U+00A0 up read as before", "\xc2\xa0\xc3\xa9", {C(255), C(130)}},
  });
  for (Charset charset : {Charset::eight_bit("ISO-8859-1"), Charset::ascii()}) {
    KeyDecoder d(charset);
    d.feed("\x83\x93\x90");
    d.timeout();  // 0x90 alone could begin a string
    EXPECT_EQ(take(d), (std::vector<InputEvent>{kBreak, kPause, S(114)}));
  }
  KeyDecoder latin1(Charset::eight_bit("ISO-8859-1"));
  latin1.feed("\xe9\xa0");
  EXPECT_EQ(take(latin1), (std::vector<InputEvent>{C(130), C(255)}));
  // KOI8-R has box-drawing characters at 0x80-0x9F: they stay characters
  // (which the program does not type), never control keys.
  KeyDecoder koi8(Charset::eight_bit("KOI8-R"));
  koi8.feed("\x83\x93\x90");
  EXPECT_EQ(take(koi8), std::vector<InputEvent>{});
}

// Strings that terminals send (answers to queries, some pastes) are taken
// whole to their terminator, and none of their bytes is a key, whether they
// come in one read or byte by byte. An opener alone after the escape
// time-out is Alt with that key.
TEST(KeyDecoder, StringsFromTheTerminalAreNoKeys) {
  // Longer than the 64 bytes at which the overlong sequences below are cut off, so a string must
  // go on being swallowed past that length. A leaked byte would show as C('q').
  const std::string long_title(300, 'q');
  // An Esc inside a string is decided by the byte after it: a backslash ends the string, while [A
  // makes the Esc the start of the Up key. A bare 0x9C ends a string too, but in 0xC3 0x9C it is
  // the second half of a character, and the string runs on to its BEL.
  const std::vector<Case> cases = {
      {"an OSC string ended by BEL, at the menu", "\x1b]2;quit\x07q", {C('q')}},
      {"an OSC answer ended by ESC \\", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\x", {C('x')}},
      {"a DCS answer", "\x1bP1$r0m\x1b\\", {}},
      {"SOS, PM and APC", "\x1bXsos\x1b\\\x1b^pm\x07\x1b_Gi=1;OK\x1b\\z", {C('z')}},
      {"ended by ST, 0x9C", "\x1b]0;t\x9cz", {C('z')}},
      {"0x9C inside a UTF-8 character ends nothing", "\x1b]2;\xc3\x9cqq\x07z", {C('z')}},
      {"the 8-bit opener of OSC",
       "\x9d"
       "2;quit\x07z",
       {C('z')}},
      {"CAN cancels a string", "\x1bPqq\x18z", {C('z')}},
      {"an Esc cuts a string short and begins a key", "\x1b]2;ab\x1b[A", {S(72)}},
      {"a long string, to its terminator", "\x1b]2;" + long_title + "\x07z", {C('z')}},
      {"a long one ended by ESC \\", "\x1b_" + long_title + "\x1b\\z", {C('z')}},
      {"a long one cut short by an Esc", "\x1bP" + long_title + "\x1b[Bz", {S(80), C('z')}},
      {"Alt+P, Alt+X, Alt+] alone", "\x1bP", {S(25)}},
      {"Alt+X alone", "\x1bX", {S(45)}},
      {"Alt+] alone", "\x1b]", {U}},
      {"cut off by the time-out: dropped whole", "\x1b]2;qu", {}},
      {"a long one cut off", "\x1b]2;" + long_title, {}},
      {"a long one cut off after an Esc", "\x1b]2;" + long_title + "\x1b", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.what;
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.events) << c.what << ", byte by byte";
  }
  // In an 8-bit code set ST ends a string where it is a control code, and
  // not in KOI8-R, where 0x9C is a character.
  KeyDecoder latin1(Charset::eight_bit("ISO-8859-1")), koi8(Charset::eight_bit("KOI8-R"));
  latin1.feed("\x1b]0;t\x9cz");
  // The same first bytes, read differently: in ISO-8859-1 the 0x9C ends the string and z is typed,
  // while in KOI8-R both belong to the string, which ends at BEL, leaving only y.
  koi8.feed("\x1b]0;t\x9cz\x07y");
  EXPECT_EQ(take(latin1), std::vector{C('z')});
  EXPECT_EQ(take(koi8), std::vector{C('y')});
  // After a pause the keys read as keys again.
  KeyDecoder d;
  d.feed("\x1b]2;" + long_title);
  // No terminator came, so the timeout has to close the string; otherwise i and t would be
  // swallowed as more of it.
  d.timeout();
  d.feed("it");
  EXPECT_EQ(take(d), (std::vector<InputEvent>{C('i'), C('t')}));
}

// Mouse reports that a terminal sends while another program left mouse
// mode on are no keys, none of their bytes: X10's CSI M and three bytes
// (a byte each, or in UTF-8 a character for a large column), rxvt-unicode's
// and the SGR form. One cut short by the time-out is dropped whole.
TEST(KeyDecoder, MouseReportsAreNoKeys) {
  const std::vector<Case> cases = {
      {"a click at column 49, at the menu", "\x1b[M Q!q", {C('q')}},
      {"its bytes are no keys, whatever they are",
       "\x1b[M#\x03\x1b"
       "l",
       {C('l')}},
      {"the UTF-8 form of a large column", "\x1b[M \xc3\x80!x", {C('x')}},
      {"the UTF-8 form of a large row", "\x1b[M !\xc3\x80x", {C('x')}},
      {"a raw byte of a large column", "\x1b[M \xf0!x", {C('x')}},
      {"rxvt-unicode's form", "\x1b[32;49;5Mx", {C('x')}},
      {"the SGR form, press and release", "\x1b[<0;49;5M\x1b[<0;49;5mx", {C('x')}},
      {"cut short by the time-out", "\x1b[M Q", {}},
      {"CSI M alone is a key of its own", "\x1b[M", {U}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.what;
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.events) << c.what << ", byte by byte";
  }
}

// kitty's event reports, where a program left them on: a release is no key,
// a repeat is a press as auto-repeat is.
TEST(KeyDecoder, KittyEventsReleaseIsNoKey) {
  check({
      {"l pressed, repeated and released at the menu",
       "\x1b[108;1:1u\x1b[108;1:2u\x1b[108;1:3u",
       {C('l'), C('l')}},
      {"a release with no modifiers is no key either", "\x1b[108;1:3u", {}},
      {"Ctrl+Alt+C pressed and released breaks once", "\x1b[99;7u\x1b[99;7:3u", {kBreak}},
      {"the cursor and tilde forms", "\x1b[1;1:3A\x1b[2;1:3~\x1b[1;5:1D\x1b[1;5:3D", {S(115)}},
      {"alternate keys do not make a release", "\x1b[97:65;2u", {C('A')}},
  });
}

// The C1 introducers as UTF-8 characters, and CSI as its raw byte: with
// more bytes in the same burst they begin what their 7-bit forms begin;
// alone after the time-out each is Ctrl+Alt with a letter, as any C1 code.
TEST(KeyDecoder, C1IntroducersBeginWhatTheir7BitFormsDo) {
  struct Form {
    const char* c1;
    const char* seven_bit;
  };
  const Form forms[] = {
      {"\xc2\x9b", "\x1b["}, {"\x9b", "\x1b["},     {"\xc2\x9d", "\x1b]"}, {"\xc2\x90", "\x1bP"},
      {"\xc2\x98", "\x1bX"}, {"\xc2\x9e", "\x1b^"}, {"\xc2\x9f", "\x1b_"},
  };
  const std::string tails[] = {"24;80Rx", "A", "1;5Dz", "2;quit\x07q", "1$r0 q\x1b\\q", "200~l"};
  for (const Form& form : forms) {
    for (const std::string& tail : tails) {
      std::string what = testing::PrintToString(std::string(form.c1) + tail);
      EXPECT_EQ(decode(form.c1 + tail), decode(form.seven_bit + tail)) << what;
      EXPECT_EQ(decode_byte_by_byte(form.c1 + tail), decode(form.seven_bit + tail))
          << what << ", byte by byte";
    }
  }
  check({
      {"a cursor report behind U+009B is typed nowhere",
       "\xc2\x9b"
       "24;80R",
       {U}},
      {"U+0090 and a string: no echo key",
       "\xc2\x90"
       "1$r0 q\x1b\\",
       {}},
      {"U+0090 alone is Ctrl+Alt+P", "\xc2\x90", {S(114)}},
      {"U+009B alone is Alt+Esc", "\xc2\x9b", {U}},
      {"U+0083 and U+0093 need no time-out", "\xc2\x83\xc2\x93x", {kBreak, kPause, C('x')}},
      {"the raw byte alone is nothing", "\x9b", {}},
  });
  // In an 8-bit code set whose 0x80-0x9F are control codes, the same.
  KeyDecoder latin1(Charset::eight_bit("ISO-8859-1"));
  latin1.feed(
      "\x9b"
      "24;80R\x90"
      "1$r0 q\x1b\\x\x90");
  EXPECT_EQ(take(latin1), (std::vector<InputEvent>{U, C('x')}));
  latin1.timeout();
  EXPECT_EQ(take(latin1), std::vector{S(114)});
}

// Esc and then Ctrl+C, Ctrl+S or Ctrl+P are the break, the pause and the
// echo key however long after the Esc they come: the stand-ins where
// Ctrl+Alt does not reach the program (rxvt-unicode keeps Ctrl+Alt+C and
// Ctrl+Alt+S, mlterm drops the Alt, tmux drops xterm's eighth-bit forms
// and may split the Esc from the key).
TEST(KeyDecoder, EscThenAControlKeyIsItsStandIn) {
  auto after_a_pause = [](const std::vector<std::string>& pieces) {
    KeyDecoder d;
    std::vector<InputEvent> out;
    for (const std::string& piece : pieces) {
      d.feed(piece);
      d.timeout();
      for (const InputEvent& e : take(d)) out.push_back(e);
    }
    return out;
  };
  struct PauseCase {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<InputEvent> events;
  };
  const PauseCase cases[] = {
      {"Esc, then Ctrl+C", {"\x1b", "\x03"}, {C(27), kBreak}},
      {"Esc, then Ctrl+S", {"\x1b", "\x13"}, {C(27), kPause}},
      {"Esc, then Ctrl+P", {"\x1b", "\x10"}, {C(27), S(114)}},
      {"Esc reported by kitty, then Ctrl+C", {"\x1b[27u", "\x03"}, {C(27), kBreak}},
      {"two Escs, then Ctrl+C", {"\x1b\x1b", "\x03"}, {C(27), C(27), kBreak}},
      {"a focus report between", {"\x1b", "\x1b[O", "\x03"}, {C(27), kBreak}},
      {"a key between", {"\x1b", "a", "\x03"}, {C(27), C('a'), C(3)}},
      {"once: the next Ctrl+C is the key", {"\x1b", "\x03", "\x03"}, {C(27), kBreak, C(3)}},
      {"other control keys are themselves", {"\x1b", "\x01"}, {C(27), C(1)}},
      {"together in one burst", {"\x1b\x03\x1b\x13"}, {kBreak, kPause}},
      {"behind other keys in the burst", {"ab\x1b\x03"}, {C('a'), C('b'), kBreak}},
      {"behind a string", {"\x1b]2;x\x1b\x03"}, {kBreak}},
  };
  for (const PauseCase& c : cases) EXPECT_EQ(after_a_pause(c.pieces), c.events) << c.what;
  // Every terminal's Esc and Ctrl+C, typed one after the other.
  for (const char* terminal : {"xterm", "st", "urxvt", "alacritty", "kitty", "mlterm"}) {
    std::ifstream file(std::string(TEST_DATA_DIR) + "/terminal-keys/" + terminal + ".txt");
    std::map<std::string, std::string> keys;
    for (std::string line; std::getline(file, line);) {
      std::size_t space = line.find(' ');
      keys[line.substr(0, space)] = unescape(line.substr(space + 1));
    }
    EXPECT_EQ(after_a_pause({keys["Escape"], keys["ctrl+c"]}), (std::vector{C(27), kBreak}))
        << terminal;
  }
}

// The terminal's answers to the questions of the run's start are no keys,
// and what they say is kept: the cursor's colour and style, and that the
// answer to DA1, the last, has come. An answer that is not of the form
// asked for is not kept.
TEST(KeyDecoder, TheTerminalsAnswersAreKept) {
  struct ReplyCase {
    const char* what;
    std::string bytes;
    std::string colour;
    int style;
    bool settled;
  };
  const ReplyCase cases[] = {
      {"xterm's answers", "\x1b]12;rgb:0000/0000/0000\x1b\\\x1bP1$r2 q\x1b\\\x1b[?64;1;2c",
       "rgb:0000/0000/0000", 2, true},
      {"ended by BEL, an older xterm's 0 $ r", "\x1b]12;rgb:ff/ff/ff\x07\x1bP0$r4 q\x1b\\",
       "rgb:ff/ff/ff", 4, false},
      {"a VTE terminal's own shape", "\x1bP1$r0 q\x1b\\\x1b[?65;1;9c", "", 0, true},
      {"the C1 forms",
       "\xc2\x9d"
       "12;#1a1a1a\x07\xc2\x90"
       "1$r6 q\x1b\\\xc2\x9b?1;2c",
       "#1a1a1a", 6, true},
      {"a colour by name is not kept", "\x1b]12;black\x07", "", -1, false},
      {"nor a field of no digits", "\x1b]12;rgb:00//00\x07", "", -1, false},
      {"nor another colour's answer", "\x1b]11;rgb:0000/0000/0000\x07", "", -1, false},
      {"an invalid request's answer", "\x1bP0$r\x1b\\", "", -1, false},
      {"a cancelled answer", "\x1b]12;rgb:00/00/00\x18", "", -1, false},
      {"DA2 does not settle", "\x1b[>41;379;0c", "", -1, false},
  };
  for (const ReplyCase& c : cases) {
    for (bool split : {false, true}) {
      KeyDecoder d;
      if (split) {
        for (char byte : c.bytes) d.feed(std::string(1, byte));
      } else {
        d.feed(c.bytes + "x");
      }
      EXPECT_EQ(take(d), split ? std::vector<InputEvent>{} : std::vector{C('x')}) << c.what;
      EXPECT_EQ(d.replies().cursor_colour, c.colour) << c.what;
      EXPECT_EQ(d.replies().cursor_style, c.style) << c.what;
      EXPECT_EQ(d.replies().settled, c.settled) << c.what;
    }
  }
  EXPECT_TRUE(colour_is_dark("rgb:0000/0000/0000"));
  EXPECT_TRUE(colour_is_dark("rgb:3f/30/00"));
  EXPECT_TRUE(colour_is_dark("#1a1a1a"));
  EXPECT_FALSE(colour_is_dark("rgb:4000/0000/0000"));
  EXPECT_FALSE(colour_is_dark("rgb:ffff/ffff/ffff"));
  EXPECT_FALSE(colour_is_dark("#aaa"));
  EXPECT_FALSE(colour_is_dark("black"));
}

// In the form ending in u the key number comes first and the modifier second: 99;5 is c with Ctrl,
// the code 3. The older form turns them round after a leading 27, so 27;5;13 is Ctrl+Enter. Lock
// and modifier keys alone must give no event, not even U, or pressing Shift would count as a key.
// Num Lock does give one with Ctrl, the pause.
TEST(KeyDecoder, KeysReportedWithModifiers) {
  check({
      {"Ctrl+Pause is Ctrl+Break", "\x1b[57362;5u", {kBreak}},
      {"Pause and Ctrl+NumLock pause", "\x1b[57362u\x1b[57360;5u", {kPause, kPause}},
      {"the lock keys are never keys: Caps, Scroll and Num Lock",
       "\x1b[57358u\x1b[57359u\x1b[57360u\x1b[57358;2u\x1b[57359;3u",
       {}},
      {"nor are Shift, Ctrl and Alt alone", "\x1b[57441;2u\x1b[57442;5u\x1b[57443;3u", {}},
      {"the keypad's Ins is the toggle key", "\x1b[57425u", {kIns}},
      {"Ctrl+PrtSc", "\x1b[57361;5u", {S(114)}},
      {"Ctrl+C reported with a modifier", "\x1b[99;5u", {C(3)}},
      {"Ctrl+Alt+C reported with modifiers", "\x1b[99;7u", {kBreak}},
      {"Alt+A", "\x1b[97;3u", {S(30)}},
      {"Shift+a is A", "\x1b[97;2u", {C('A')}},
      {"Ctrl+Enter, Esc", "\x1b[13;5u\x1b[27u", {C(10), C(27)}},
      {"Ctrl+Tab has no code", "\x1b[9;5u\x1b[27;5;9~", {U, U}},
      {"xterm's other keys", "\x1b[27;2;9~\x1b[27;5;13~\x1b[27;5;50~", {S(15), C(10), S(3)}},
      {"a modifier key alone", "\x1b[57441;2u", {}},
  });
}

// In \xff\xc3( the 0xC3 opens a two-byte character, but ( can't continue it, so the 0xC3 is
// dropped and ( is still typed. Characters without a code vanish, while Alt with a character is a
// key press and gives U. Symbols whose codes are control keys are refused, so a pasted heart can't
// act as code 3.
TEST(KeyDecoder, Utf8ToCodePage437) {
  check({
      {"accented letters", "\xc3\xa9\xc3\xbc\xc3\x87", {C(130), C(129), C(128)}},
      {"symbols", "\xc2\xbd\xc2\xb0\xe2\x96\x91", {C(171), C(248), C(176)}},
      {"the sharp s, also typed as beta", "\xc3\x9f\xce\xb2", {C(225), C(225)}},
      {"a character with no code is discarded", "x\xe2\x82\xacy", {C('x'), C('y')}},
      {"a four-byte character", "\xf0\x9f\x98\x80", {}},
      {"invalid bytes are dropped", "\xff\xc3(", {C('(')}},
      {"an overlong form", "\xc0\xaf", {}},
      {"Alt with a non-ASCII character", "\x1b\xc3\xa9", {U}},
      {"symbols of codes the line editor types: smiley, diamond, up arrow",
       "\xe2\x98\xba\xe2\x99\xa6\xe2\x86\x91",
       {C(1), C(4), C(24)}},
      {"symbols of control keys are no keys: heart (3), note (13), section (21)",
       "\xe2\x99\xa5\xe2\x99\xaa\xc2\xa7",
       {}},
  });
}

TEST(KeyDecoder, EightBitCodeSet) {
  KeyDecoder d(Charset::eight_bit("ISO-8859-1"));
  // Six inputs give four events: 0xB6 and 0xA4 yield nothing, and the Esc joins the 0xE9 after it
  // into one Alt key, leaving x as a plain letter.
  d.feed("\xe9\xc4\xb6\xa4\x1b\xe9x");
  // The pilcrow is code 20, a control key; the currency sign has no code.
  EXPECT_EQ(take(d), (std::vector<InputEvent>{C(130), C(142), U, C('x')}));
}

TEST(KeyDecoder, UndecodableSequences) {
  check({
      {"unknown final", "\x1b[99X", {U}},
      {"unknown tilde code", "\x1b[99~", {U}},
      {"a private form of no row", "\x1b[?1;2h", {U}},
      {"paste brackets", "\x1b[200~x\x1b[201~", {C('x')}},
      {"a control byte cuts a sequence", "\x1b[1\x03", {U, C(3)}},
  });
}

// Every 7-bit byte in each place of a sequence where the decoder tells
// classes apart by a range: after CSI 1, a parameter (0x30-0x3F) or an
// intermediate (0x20-0x2F) goes on and the A after it is the final byte; a
// final (0x40-0x7E) or a byte of no class ends the sequence, and the A is a
// key of its own; after an intermediate a parameter is of no class. SS3 has parameters and no
// intermediates. The Linux console's F1-F5 are A to E after CSI [, the keypad's characters j to y
// (and M, X) after SS3. The x after it is always a key.
TEST(KeyDecoder, EachByteClassEndsWhereItsRangeEnds) {
  const std::vector<InputEvent> ax = {C('A'), C('x')};
  for (int b = 0; b < 0x80; ++b) {
    if (b == 0x1b) continue;  // an Esc begins a key of its own
    const std::string c(1, static_cast<char>(b));
    // What the bytes give, with the A and x at the end taken off, or the
    // whole when they are not there.
    auto before_ax = [&](const std::string& bytes) {
      std::vector<InputEvent> events = decode(bytes);
      if (events.size() < 2 || !std::equal(ax.begin(), ax.end(), events.end() - 2)) return events;
      return std::vector<InputEvent>(events.begin(), events.end() - 2);
    };
    // A byte of no class cuts the sequence short and is a key of its own.
    std::vector<InputEvent> cut = {U};
    for (const InputEvent& e : decode(c)) cut.push_back(e);
    bool parameter = b >= 0x30 && b <= 0x3F, intermediate = b >= 0x20 && b <= 0x2F,
         final = b >= 0x40 && b <= 0x7E;
    std::vector<InputEvent> csi = before_ax("\x1b[1" + c + "Ax"),
                            ss3 = before_ax("\x1bO" + c + "Ax");
    if ((parameter || intermediate) && b != '$') {  // CSI n $ is rxvt's Shift form
      EXPECT_EQ(csi.size(), 2u) << "CSI 1 " << b << ": A ends it";
      EXPECT_EQ(csi.back(), C('x')) << "CSI 1 " << b;
    } else if (final || b == '$') {
      EXPECT_LE(csi.size(), 1u) << "CSI 1 " << b << ": it ends there";
    } else {
      EXPECT_EQ(csi, cut) << "CSI 1 " << b;
    }
    // After an intermediate only intermediates go on.
    std::vector<InputEvent> after = before_ax("\x1b[1!" + c + "Ax");
    if (intermediate) {
      EXPECT_EQ(after.size(), 2u) << "CSI 1 ! " << b << ": A ends it";
      EXPECT_EQ(after.back(), C('x')) << "CSI 1 ! " << b;
    } else if (final) {
      EXPECT_EQ(after.size(), 1u) << "CSI 1 ! " << b << ": it ends there";
    } else {
      EXPECT_EQ(after, cut) << "CSI 1 ! " << b;
    }
    if (parameter) {
      EXPECT_EQ(ss3.size(), 2u) << "SS3 " << b << ": A ends it";
      EXPECT_EQ(ss3.back(), C('x')) << "SS3 " << b;
    } else if (final) {
      EXPECT_EQ(ss3.size(), 1u) << "SS3 " << b << ": it ends there";
    } else {
      EXPECT_EQ(ss3, cut) << "SS3 " << b;
    }

    std::vector<InputEvent> linux_key = decode("\x1b[[" + c + "x");
    bool f_key = b >= 'A' && b <= 'E';
    EXPECT_EQ(linux_key.front(), f_key ? S(59 + b - 'A') : U) << "CSI [ " << b;
    if (final) {
      static constexpr std::string_view kKeypad = "*+,-./0123456789";
      InputEvent pad = ss3.empty() ? InputEvent{} : ss3.front();
      if (b >= 'j' && b <= 'y') {
        EXPECT_EQ(pad, C(kKeypad[static_cast<std::size_t>(b - 'j')])) << b;
      } else if (b == 'M' || b == 'X') {  // the keypad's Enter and =
        EXPECT_EQ(pad, C(b == 'M' ? 13 : '=')) << b;
      } else {
        EXPECT_NE(pad.key.kind, Key::Kind::character) << "SS3 " << b;
      }
    }
  }
}

// The table of CSI and SS3 forms, walked row by row: each row's own bytes,
// with every modifier its reading takes, decode to the row's key; a fixed
// parameter holds only alone; and no row stands behind one that takes all
// its sequences first.
TEST(KeyDecoder, EveryRowOfTheFormTableDecodesToItsKey) {
  using Reading = KeyForm::Reading;
  const auto forms = key_forms();
  auto opener = [](const KeyForm& f) {
    return std::string(f.opener == KeyForm::Opener::csi ? "\x1b[" : "\x1bO") +
           (f.marker ? std::string(1, f.marker) : "");
  };
  auto number = [](const KeyForm& f) {
    return f.first >= 0 ? std::to_string(f.first) : std::string(f.first == -2 ? "1" : "");
  };
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const KeyForm& f = forms[i];
    ASSERT_TRUE(f.sent_by && *f.sent_by) << i;
    std::string what = std::string(f.sent_by) + ": " + testing::PrintToString(f.final);
    for (std::size_t j = 0; j < i; ++j) {
      const KeyForm& e = forms[j];
      bool same = e.opener == f.opener && e.marker == f.marker && e.final == f.final;
      EXPECT_FALSE(same && (e.first == -2 || e.first == f.first) && e.reading != Reading::exact)
          << what << " stands behind row " << j;
    }
    const std::string start = opener(f), end(1, f.final);
    switch (f.reading) {
      case Reading::modified:
        for (unsigned m = 1; m <= 8; ++m) {
          InputEvent want = named_key_event(f.key, ((m - 1) & 7) | f.mods);
          std::string p = std::to_string(m);
          if (f.opener == KeyForm::Opener::csi) {
            EXPECT_EQ(decode(start + "1;" + p + end), std::vector{want}) << what << " " << m;
          }
          EXPECT_EQ(decode(start + p + end), std::vector{want}) << what << " " << m;
        }
        break;
      case Reading::numbered:
        for (unsigned m = 1; m <= 8; ++m)
          EXPECT_EQ(decode(start + number(f) + ";" + std::to_string(m) + end),
                    std::vector{named_key_event(f.key, ((m - 1) & 7) | f.mods)})
              << what << " " << m;
        break;
      case Reading::exact:
        EXPECT_EQ(decode(start + number(f) + end), std::vector{named_key_event(f.key, f.mods)})
            << what;
        EXPECT_NE(decode(start + number(f) + ";5" + end),
                  std::vector{named_key_event(f.key, f.mods | modifier::ctrl)})
            << what << ": only alone";
        break;
      case Reading::fixed:
        for (const char* p : {"", "1;5", "3"})
          EXPECT_EQ(decode(start + p + end), std::vector{named_key_event(f.key, f.mods)})
              << what << " " << p;
        break;
      case Reading::character:
        EXPECT_EQ(decode(start + end), std::vector{C(static_cast<std::uint8_t>(f.character))})
            << what;
        break;
      case Reading::suffixed:
        for (const KeyForm& n : forms) {
          if (n.final != '~' || n.reading != Reading::numbered) continue;
          EXPECT_EQ(decode(start + std::to_string(n.first) + end),
                    std::vector{named_key_event(n.key, n.mods | f.mods)})
              << what << " " << n.first;
        }
        break;
      case Reading::other_key:
        EXPECT_EQ(decode(start + "27;5;97" + end), std::vector{C(1)}) << what;
        EXPECT_EQ(decode(start + "27;3;120" + end), std::vector{S(45)}) << what;
        break;
      case Reading::kitty_key:
        EXPECT_EQ(decode(start + "97;5" + end), std::vector{C(1)}) << what;
        EXPECT_EQ(decode(start + "120;3" + end), std::vector{S(45)}) << what;
        break;
      case Reading::linux_f_key:
        EXPECT_EQ(decode(start + end + "A" + start + end + "E"), (std::vector{S(59), S(63)}))
            << what;
        break;
      case Reading::mouse:
        EXPECT_EQ(decode(start + end + " !!x"), std::vector{C('x')}) << what;
        break;
      case Reading::no_key:
      case Reading::attributes:
        EXPECT_EQ(decode(start + number(f) + end + "x"), std::vector{C('x')}) << what;
        break;
    }
  }
}

// A sequence whose bytes before the final one reach 64 is one unlisted key
// up to its final byte, whether it comes in one read or byte by byte.
TEST(KeyDecoder, OverlongSequencesAreOneKeyHoweverTheyArrive) {
  const std::string ones(70, '1');
  // The limit counts Esc and [ too: with 61 digits 63 bytes stand before the final one, with 62
  // digits 64. A $ right after the digits is final, so x is typed, but after spaces it is an
  // intermediate byte and x is the final one. A digit can't follow an intermediate, so it ends the
  // sequence and is typed.
  const std::vector<Case> cases = {
      {"CSI within the limit", "\x1b[" + std::string(61, '1') + "~a", {U, C('a')}},
      {"CSI over the limit", "\x1b[" + ones + "~a", {U, C('a')}},
      {"its final byte just past the limit", "\x1b[" + std::string(62, '1') + "Ab", {U, C('b')}},
      {"with intermediates", "\x1b[" + ones + "  $x", {U}},
      {"rxvt's $ right after the parameters", "\x1b[" + ones + "$x", {U, C('x')}},
      {"a parameter after an intermediate ends it", "\x1b[" + ones + " 1x", {U, C('1'), C('x')}},
      {"a control byte ends it", "\x1b[" + ones + "\x03", {U, C(3)}},
      {"SS3 over the limit", "\x1bO" + ones + "Pq", {U, C('q')}},
      {"SS3 ends at an intermediate", "\x1bO" + ones + " q", {U, C(' '), C('q')}},
      {"with Alt in front", "\x1b\x1b[" + ones + "~z", {U, C('z')}},
      {"cut off, then the timeout", "\x1b[" + ones, {U}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.what;
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.events) << c.what << ", byte by byte";
  }
}

TEST(KeyDecoder, LoneEscAndTheTimeout) {
  KeyDecoder d;
  InputEvent e;
  d.feed("\x1b");
  // An Esc may be the key itself or the start of a sequence, and only the passing of time tells
  // them apart: the decoder holds it until timeout() makes it C(27).
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.timeout();
  EXPECT_EQ(take(d), std::vector<InputEvent>{C(27)});
  EXPECT_EQ(d.next(e), KeyDecoder::Result::nothing);

  // A sequence split over reads waits for the rest.
  d.feed("\x1b[1;");
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.feed("5D");
  EXPECT_EQ(take(d), std::vector<InputEvent>{S(115)});
  // A character split between reads is held in the same way: 0xC3 alone is no event, and 0xA9
  // completes it as code 130.
  d.feed("\xc3");
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.feed("\xa9");
  EXPECT_EQ(take(d), std::vector<InputEvent>{C(130)});

  // These rows end in mid-sequence, so the timeout inside decode() settles them. An opener alone
  // becomes Alt with that key: O has the code 24, [ has none. With more bytes after it, the cut
  // sequence is one U, and half a character gives nothing.
  check({
      {"Esc twice", "\x1b\x1b", {C(27), C(27)}},
      {"Esc then [ is Alt+[", "\x1b[", {U}},
      {"Esc then O is Alt+O", "\x1bO", {S(24)}},
      {"a cut sequence", "\x1b[1;5", {U}},
      {"Esc, Esc and a cut sequence", "\x1b\x1b[1", {C(27), U}},
      {"a cut character", "\xe2\x82", {}},
  });
}

// What each key of the key files names, as the console must see it.
const std::map<std::string, InputEvent>& named_keys() {
  // The number of entries counts as well as their meaning: TheKeysOfRealTerminals wants as many
  // lines in each terminal's file as there are keys here, so a key added here needs a line in all
  // six files.
  static const std::map<std::string, InputEvent> keys = {
      {"Left", S(75)},
      {"Right", S(77)},
      {"Up", S(72)},
      {"Down", S(80)},
      {"Home", S(71)},
      {"End", S(79)},
      {"Insert", kIns},
      {"Delete", S(83)},
      {"Prior", S(73)},
      {"Next", S(81)},
      {"F1", S(59)},
      {"F2", S(60)},
      {"F3", S(61)},
      {"F4", S(62)},
      {"F5", S(63)},
      {"F6", S(64)},
      {"F7", S(65)},
      {"F8", S(66)},
      {"F9", S(67)},
      {"F10", S(68)},
      {"F11", S(133)},
      {"F12", S(134)},
      {"shift+Tab", S(15)},
      {"ctrl+Left", S(115)},
      {"ctrl+Right", S(116)},
      {"ctrl+End", S(117)},
      {"ctrl+Home", S(119)},
      {"BackSpace", C(8)},
      {"Escape", C(27)},
      {"ctrl+c", C(3)},
      {"ctrl+alt+c", kBreak},
      {"ctrl+2", S(3)},
      {"ctrl+space", S(3)},
      {"KP_Enter", C(13)},
      {"KP_Home", S(71)},
      {"KP_Delete", S(83)},
      {"KP_Insert", kIns},
      {"Pause", kPause},
      {"ctrl+Pause", kBreak},
      {"shift+F1", S(84)},
      {"shift+F2", S(85)},
      {"ctrl+F1", S(94)},
      {"alt+x", S(45)},
      {"ctrl+t", C(20)},
      {"ctrl+bracketright", C(29)},
      {"ctrl+backslash", C(28)},
  };
  return keys;
}

// Keys for which a terminal sends nothing usable with its default settings,
// and why; every other key of its file must decode to the key it names.
const std::map<std::string, std::string> kNothingUsable = {
    {"xterm alt+x", "the eighth bit set: the same as typing the letter with that code"},
    {"xterm Pause", "nothing sent"},
    {"xterm ctrl+Pause", "nothing sent"},
    {"st ctrl+Home", "the same bytes as Home"},
    {"st Pause", "nothing sent"},
    {"st ctrl+Pause", "nothing sent"},
    {"urxvt ctrl+alt+c", "nothing sent"},
    {"urxvt Pause", "nothing sent"},
    {"urxvt ctrl+Pause", "nothing sent"},
    {"urxvt shift+F1", "the same bytes as F11"},
    {"urxvt shift+F2", "the same bytes as F12"},
    {"alacritty KP_Enter",
     "LF, the byte of Ctrl+J, even with keypad transmit mode on (alacritty 0.11): the key "
     "table makes it do nothing"},
    {"alacritty Pause", "nothing sent"},
    {"alacritty ctrl+Pause", "nothing sent"},
    {"mlterm ctrl+alt+c", "the same byte as Ctrl+C"},
    {"mlterm alt+x", "the eighth bit set: the same as typing the letter with that code"},
    {"mlterm KP_Delete", "nothing sent"},
    {"mlterm Pause", "text, not a key"},
    {"mlterm ctrl+Pause", "nothing sent"},
    {"mlterm shift+F1", "nothing sent"},
    {"mlterm shift+F2", "nothing sent"},
    {"mlterm ctrl+F1", "nothing sent"},
};

// Every key that six real terminals send, whole and byte by byte.
TEST(KeyDecoder, TheKeysOfRealTerminals) {
  for (const char* terminal : {"xterm", "st", "urxvt", "alacritty", "kitty", "mlterm"}) {
    std::ifstream file(std::string(TEST_DATA_DIR) + "/terminal-keys/" + terminal + ".txt");
    ASSERT_TRUE(file) << terminal;
    int keys = 0;
    for (std::string line; std::getline(file, line);) {
      // Only the first space divides the name from the bytes, so the bytes may hold spaces
      // themselves. A line without one, even an empty line, stops the test.
      std::size_t space = line.find(' ');
      ASSERT_NE(space, std::string::npos) << terminal << ": " << line;
      std::string name = line.substr(0, space), bytes = unescape(line.substr(space + 1));
      auto want = named_keys().find(name);
      ASSERT_NE(want, named_keys().end()) << terminal << ": a key without a meaning: " << name;
      // Counted before the skip below, so a key that sends nothing usable still needs its line in
      // the file.
      ++keys;
      std::string what = std::string(terminal) + " " + name;
      if (kNothingUsable.count(what)) continue;
      EXPECT_EQ(decode(bytes), std::vector{want->second}) << what;
      EXPECT_EQ(decode_byte_by_byte(bytes), std::vector{want->second}) << what << ", byte by byte";
    }
    // A file cut short would pass the loop with fewer checks; the count makes it fail.
    EXPECT_EQ(keys, static_cast<int>(named_keys().size())) << terminal;
  }
}

// The key strings of a terminfo entry, by capability name; empty when the
// entry is not installed.
std::map<std::string, std::string> terminfo_keys(const char* term);

// The name is the string that tigetstr looks up. The terminfo test unpacks the two fields by
// position, so their order matters there.
struct KeyCapability {
  const char* name;
  InputEvent key;
};

// The key capabilities whose meaning does not depend on the terminal.
const KeyCapability kKeyCapabilities[] = {
    {"kcub1", S(75)},  {"kcuf1", S(77)},  {"kcuu1", S(72)},  {"kcud1", S(80)},  {"khome", S(71)},
    {"kend", S(79)},   {"kich1", kIns},   {"kdch1", S(83)},  {"kpp", S(73)},    {"knp", S(81)},
    {"kf1", S(59)},    {"kf2", S(60)},    {"kf3", S(61)},    {"kf4", S(62)},    {"kf5", S(63)},
    {"kf6", S(64)},    {"kf7", S(65)},    {"kf8", S(66)},    {"kf9", S(67)},    {"kf10", S(68)},
    {"kf11", S(133)},  {"kf12", S(134)},  {"kcbt", S(15)},   {"kent", C(13)},   {"kbs", C(8)},
    {"kLFT5", S(115)}, {"kRIT5", S(116)}, {"kEND5", S(117)}, {"kHOM5", S(119)}, {"kPRV5", S(132)},
    {"kNXT5", S(118)},
};

// With keypad transmit mode on, which the run switches on, terminals send
// what their terminfo entries say: every key string of these entries decodes
// to its key, whole and byte by byte.
TEST(KeyDecoder, TheKeyStringsOfTerminfoEntries) {
  // Twenty-eight terminals: emulators, multiplexers, system consoles.
  const char* const terms[] = {
      "xterm",          "xterm-256color",
      "st-256color",    "rxvt-unicode-256color",
      "rxvt",           "alacritty",
      "xterm-kitty",    "mlterm",
      "linux",          "screen-256color",
      "tmux-256color",  "vte-256color",
      "gnome-256color", "konsole-256color",
      "putty-256color", "iTerm2.app",
      "Apple_Terminal", "Eterm",
      "mintty",         "ms-terminal",
      "terminology",    "teraterm",
      "cygwin",         "vt220",
      "hurd",           "ansi",
      "pcansi",         "wsvt25",
  };
  for (const char* term : terms) {
    auto keys = terminfo_keys(term);
    ASSERT_FALSE(keys.empty()) << "no terminfo entry for " << term;
    for (const auto& [name, key] : kKeyCapabilities) {
      auto found = keys.find(name);
      // An entry need not define all of these keys; a missing one is passed over and only the
      // strings it has are checked.
      if (found == keys.end()) continue;
      // PrintToString writes Esc and other control bytes as escapes, so a failure message shows
      // the sequence instead of sending it to the terminal.
      std::string what =
          std::string(term) + " " + name + " " + testing::PrintToString(found->second);
      EXPECT_EQ(decode(found->second), std::vector{key}) << what;
      EXPECT_EQ(decode_byte_by_byte(found->second), std::vector{key}) << what << ", byte by byte";
    }
  }
}
}  // namespace
}  // namespace talvoran

// terminfo's header defines the long capability names as macros: it comes
// last, after everything that could meet them.
#include <term.h>

namespace talvoran {
namespace {

std::map<std::string, std::string> terminfo_keys(const char* term) {
  std::map<std::string, std::string> keys;
  int error = 0;
  // With an error pointer given, setupterm returns a failure for an unknown terminal; with a null
  // one it would print a message and end the whole test program. The caller sees the failure as an
  // empty map.
  if (setupterm(term, -1, &error) != 0) return keys;
  for (const auto& capability : kKeyCapabilities) {
    char* value = tigetstr(capability.name);
    // tigetstr gives null for a string the entry lacks and -1 for a name that is no string
    // capability; neither may be read as text. The assignment copies the characters into the map.
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) keys[capability.name] = value;
  }
  // Frees the entry that setupterm loaded, once for each terminal tried. It has to come after the
  // loop, as tigetstr reads from the current entry; the map holds copies and stays valid.
  del_curterm(cur_term);
  return keys;
}

}  // namespace
}  // namespace talvoran
