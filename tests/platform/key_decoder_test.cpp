// SPDX-License-Identifier: MIT
#include "console/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoran {
namespace {

using namespace std::string_literals;

}  // namespace

void PrintTo(const InputEvent& e, std::ostream* os) {
  static const char* const kKinds[] = {"key", "break", "pause", "end", "toggle"};
  static const char* const kKeyKinds[] = {"char", "special", "unlisted"};
  *os << kKinds[static_cast<int>(e.kind)];
  if (e.kind == InputEvent::Kind::key || e.kind == InputEvent::Kind::toggle_key)
    *os << " " << kKeyKinds[static_cast<int>(e.key.kind)] << " " << int{e.key.code};
}

namespace {

InputEvent C(int code) {
  return {InputEvent::Kind::key, character_key(static_cast<std::uint8_t>(code))};
}
InputEvent S(int code) {
  return {InputEvent::Kind::key, {Key::Kind::special, static_cast<std::uint8_t>(code)}};
}
const InputEvent U{InputEvent::Kind::key, Key{}};
// Ins: the key 82 (or a key without a code, with Ctrl or Alt), as a toggle key.
const InputEvent kIns{InputEvent::Kind::toggle_key, {Key::Kind::special, 82}};
const InputEvent kInsUnlisted{InputEvent::Kind::toggle_key, Key{}};
const InputEvent kBreak{InputEvent::Kind::break_key, {}};
const InputEvent kPause{InputEvent::Kind::pause_key, {}};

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
  d.timeout();
  for (const auto& e : take(d)) out.push_back(e);
  InputEvent e;
  EXPECT_EQ(d.next(e), KeyDecoder::Result::nothing) << "bytes held after the timeout";
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<InputEvent> events;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.what;
}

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

TEST(KeyDecoder, AltPrefixAndControlKeyStandIns) {
  check({
      {"Alt+letters either case", "\x1bq\x1bQ\x1bx\x1bm", {S(16), S(16), S(45), S(50)}},
      {"Alt+digits minus equals",
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b=",
       {S(120), S(129), S(130), S(131)}},
      {"Alt with other characters", "\x1b,\x1b\x7f\x1b\r\x1b\t", {U, U, U, U}},
      {"Ctrl+Alt+C is the break", "\x1b\x03", {kBreak}},
      {"Ctrl+Alt+S stands for the pause key", "\x1b\x13", {kPause}},
      {"Ctrl+Alt+P stands for Ctrl+PrtSc", "\x1b\x10", {S(114)}},
      {"other Ctrl+Alt keys", "\x1b\x01", {U}},
  });
}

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
  d.feed("\xe9\xc4\xb6\xa4\x1b\xe9x");
  // The pilcrow is code 20, a control key; the currency sign has no code.
  EXPECT_EQ(take(d), (std::vector<InputEvent>{C(130), C(142), U, C('x')}));
}

TEST(KeyDecoder, UndecodableSequences) {
  check({
      {"unknown final", "\x1b[99X", {U}},
      {"unknown tilde code", "\x1b[99~", {U}},
      {"a report, not a key", "\x1b[?1;2c", {U}},
      {"paste brackets", "\x1b[200~x\x1b[201~", {C('x')}},
      {"a control byte cuts a sequence", "\x1b[1\x03", {U, C(3)}},
  });
}

// Decodes bytes fed one at a time, then lets the Esc timeout pass.
std::vector<InputEvent> decode_byte_by_byte(const std::string& bytes) {
  KeyDecoder d;
  std::vector<InputEvent> out;
  for (char byte : bytes) {
    d.feed(std::string(1, byte));
    for (const auto& e : take(d)) out.push_back(e);
  }
  d.timeout();
  for (const auto& e : take(d)) out.push_back(e);
  return out;
}

// A sequence whose bytes before the final one reach 64 is one unlisted key
// up to its final byte, whether it comes in one read or byte by byte.
TEST(KeyDecoder, OverlongSequencesAreOneKeyHoweverTheyArrive) {
  const std::string ones(70, '1');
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
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.timeout();
  EXPECT_EQ(take(d), std::vector<InputEvent>{C(27)});
  EXPECT_EQ(d.next(e), KeyDecoder::Result::nothing);

  // A sequence split over reads waits for the rest.
  d.feed("\x1b[1;");
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.feed("5D");
  EXPECT_EQ(take(d), std::vector<InputEvent>{S(115)});
  d.feed("\xc3");
  EXPECT_EQ(d.next(e), KeyDecoder::Result::need_more);
  d.feed("\xa9");
  EXPECT_EQ(take(d), std::vector<InputEvent>{C(130)});

  check({
      {"Esc twice", "\x1b\x1b", {C(27), C(27)}},
      {"Esc then [ is Alt+[", "\x1b[", {U}},
      {"Esc then O is Alt+O", "\x1bO", {S(24)}},
      {"a cut sequence", "\x1b[1;5", {U}},
      {"Esc, Esc and a cut sequence", "\x1b\x1b[1", {C(27), U}},
      {"a cut character", "\xe2\x82", {}},
  });
}

}  // namespace
}  // namespace talvoran
