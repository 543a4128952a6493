// SPDX-License-Identifier: MIT
#include "console/platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace talvoran {
namespace {

constexpr bool kNone = false;

struct Mods {
  bool ctrl = false, alt = false, shift = false;
};
constexpr Mods kCtrl{true, false, false}, kAlt{false, true, false}, kShift{false, false, true},
    kCtrlAlt{true, true, false};

BrowserKey down(std::uint16_t code, char32_t ch = 0, Mods m = {}) {
  return {true, code, ch, m.ctrl, m.alt, m.shift};
}
BrowserKey up(std::uint16_t code, char32_t ch = 0, Mods m = {}) {
  return {false, code, ch, m.ctrl, m.alt, m.shift};
}

InputEvent character(std::uint8_t code) {
  return {InputEvent::Kind::key, character_key(code)};
}
InputEvent special(std::uint8_t code) {
  return {InputEvent::Kind::key, Key{Key::Kind::special, code}};
}
InputEvent of_kind(InputEvent::Kind kind, Key key = {}) {
  return {kind, key};
}

std::string describe(const std::vector<InputEvent>& events) {
  std::string out;
  for (const InputEvent& e : events) {
    out += "{kind " + std::to_string(static_cast<int>(e.kind)) + ", key kind " +
           std::to_string(static_cast<int>(e.key.kind)) + ", code " + std::to_string(e.key.code) +
           "} ";
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<BrowserKey> keys;
  std::vector<InputEvent> events;
};

// KeyboardEvent.keyCode and KeyboardEvent.key as browsers report them, with
// the modifiers held.
const Case kCases[] = {
    {"a letter as typed", {down('A', 'a')}, {character('a')}},
    {"a letter with Shift", {down('A', 'A', kShift)}, {character('A')}},
    {"a character of the code page", {down(0, U'é')}, {character(0x82)}},
    {"a character the code page lacks", {down(0, U'€')}, {}},
    {"a character beyond the BMP is a key with no code",
     {down(0, U'😀')},
     {of_kind(InputEvent::Kind::key)}},
    {"Enter, Backspace, Tab, Esc",
     {down(13), down(8), down(9), down(27)},
     {character(13), character(8), character(9), character(27)}},
    {"Ctrl with a letter: its control byte, the break's Ctrl+C too",
     {down('C', 'c', kCtrl)},
     {character(3)}},
    {"Ctrl+[ and Ctrl+]: the control bytes the console gives",
     {down(0xDB, '[', kCtrl), down(0xDD, ']', kCtrl)},
     {character(27), character(29)}},
    {"Ctrl+2: the key of the character 0", {down('2', '2', kCtrl)}, {special(3)}},
    {"Ctrl with Firefox's minus: the control byte", {down(173, '-', kCtrl)}, {character(31)}},
    {"Alt with Firefox's equals", {down(61, '=', kAlt)}, {special(131)}},
    {"Alt with a letter", {down('X', 'x', kAlt)}, {special(45)}},
    {"Ctrl+Alt+C: the break", {down('C', 'c', kCtrlAlt)}, {of_kind(InputEvent::Kind::break_key)}},
    {"Ctrl+Alt+S: the pause", {down('S', 's', kCtrlAlt)}, {of_kind(InputEvent::Kind::pause_key)}},
    {"Ctrl+Alt+P: the printer echo",
     {down('P', 'P', {true, true, true})},
     {special(kPrintScreenCode)}},
    {"Ctrl+Alt with a digit, space, minus and equals types none of them",
     {down('1', '1', kCtrlAlt), down(32, ' ', kCtrlAlt), down(189, '-', kCtrlAlt),
      down(187, '=', kCtrlAlt)},
     {of_kind(InputEvent::Kind::key), of_kind(InputEvent::Kind::key),
      of_kind(InputEvent::Kind::key), of_kind(InputEvent::Kind::key)}},
    {"AltGr, reported as Ctrl+Alt, types the layout's character",
     {down('Q', '@', kCtrlAlt)},
     {character('@')}},
    {"AltGr as Linux reports it is no key", {down(225, 0)}, {}},
    {"Ctrl+Pause, reported as Cancel: the break, once",
     {down(3, 0, kCtrl), up(3, 0, kCtrl)},
     {of_kind(InputEvent::Kind::break_key)}},
    {"Ctrl+Pause reported as Pause: the break",
     {down(19, 0, kCtrl)},
     {of_kind(InputEvent::Kind::break_key)}},
    {"Pause", {down(19)}, {of_kind(InputEvent::Kind::pause_key)}},
    {"Ctrl+NumLock: the pause; NumLock alone is no key",
     {down(144, 0, kCtrl), down(144)},
     {of_kind(InputEvent::Kind::pause_key)}},
    {"the modifiers alone are no keys", {down(16), down(17), down(18), down(20), down(224)}, {}},
    {"the cursor keys and function keys",
     {down(38), down(112), down(123, 0, kShift)},
     {special(72), special(59), special(136)}},
    {"Ins is a toggle key",
     {down(45)},
     {of_kind(InputEvent::Kind::toggle_key, Key{Key::Kind::special, 82})}},
    {"Ctrl+PrtSc when only its release reaches the page",
     {up(44, 0, kCtrl)},
     {special(kPrintScreenCode)}},
    {"a release is no key", {up('A', 'a')}, {}},
};

TEST(BrowserKeys, EachKeyEventBecomesTheConsolesKey) {
  for (const Case& c : kCases) {
    BrowserKeyReader reader;
    std::vector<InputEvent> events;
    for (const BrowserKey& k : c.keys) reader.take(k, events);
    EXPECT_EQ(events, c.events) << c.what << ": " << describe(events);
  }
}

TEST(BrowserKeys, TheRecordIsTheWindowsConsoles) {
  ConsoleKeyRecord r = console_record(down(173, '-', {true, kNone, true}));
  EXPECT_EQ(r.virtual_key, virtual_key::oem_minus);
  EXPECT_EQ(r.control_keys, control_key::left_ctrl | control_key::shift);
  EXPECT_TRUE(r.key_down);
  // Ctrl+Alt with the key's own character: none, as the console gives it.
  EXPECT_EQ(console_record(down('C', 'C', kCtrlAlt)).character, 0);
  EXPECT_EQ(console_record(down('Q', '@', kCtrlAlt)).character, u'@');
}

}  // namespace
}  // namespace talvoran
