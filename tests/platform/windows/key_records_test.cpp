// SPDX-License-Identifier: MIT
#include "console/platform/windows/key_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace talvoran {
namespace {

namespace vk = virtual_key;
constexpr std::uint32_t kShift = control_key::shift, kCtrl = control_key::left_ctrl,
                        kAlt = control_key::left_alt,
                        kAltGr = control_key::right_alt | control_key::left_ctrl;

ConsoleKeyRecord down(std::uint16_t key, char16_t ch = 0, std::uint32_t state = 0) {
  return {true, 1, key, ch, state};
}
ConsoleKeyRecord up(std::uint16_t key, char16_t ch = 0, std::uint32_t state = 0) {
  return {false, 1, key, ch, state};
}

InputEvent character(std::uint8_t code) {
  return {InputEvent::Kind::key, character_key(code)};
}
InputEvent special(std::uint8_t code) {
  return {InputEvent::Kind::key, Key{Key::Kind::special, code}};
}
InputEvent unlisted() {
  return {InputEvent::Kind::key, Key{}};
}
InputEvent of_kind(InputEvent::Kind kind) {
  return {kind, {}};
}

struct Case {
  const char* what;
  std::vector<ConsoleKeyRecord> records;
  std::vector<InputEvent> events;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class ConsoleKeys : public testing::TestWithParam<Case> {};

TEST_P(ConsoleKeys, BecomeTheEventsOfTheKeyTables) {
  ConsoleKeyReader reader;
  std::vector<InputEvent> events;
  for (const ConsoleKeyRecord& r : GetParam().records) reader.take(r, events);
  EXPECT_EQ(events, GetParam().events) << GetParam().what;
}

const Case kCases[] = {
    {"a letter, pressed and released", {down('L', 'l'), up('L', 'l')}, {character('l')}},
    {"a shifted letter", {down('L', 'L', kShift)}, {character('L')}},
    {"a held key repeated three times",
     {{true, 3, 'A', u'a', 0}},
     {character('a'), character('a'), character('a')}},
    {"a letter of the code page", {down(0xDE, u'\u00e9')}, {character(130)}},
    {"a character the code page lacks", {down('E', u'\u20ac', kAltGr)}, {}},
    {"a pasted heart: code 3, which only Ctrl+C types", {down(0, u'\u2665')}, {}},
    {"half of a character beyond the first plane", {down(0, u'\xd83d'), down(0, u'\xde00')}, {}},
    {"a character of the private use area", {down(0, u'\xe012')}, {}},
    {"AltGr with a key: the layout's character", {down('Q', '@', kAltGr)}, {character('@')}},
    {"Up, F1 and F11",
     {down(vk::up), down(vk::f1), down(vk::f1 + 10)},
     {special(72), special(59), special(133)}},
    {"F1 with Shift, Ctrl and Alt",
     {down(vk::f1, 0, kShift), down(vk::f1, 0, kCtrl), down(vk::f1, 0, kAlt)},
     {special(84), special(94), special(104)}},
    {"Alt+F12", {down(vk::f12, 0, kAlt)}, {special(140)}},
    {"the keypad's Home without Num Lock, and the grey one",
     {down(vk::home), down(vk::home, 0, control_key::enhanced)},
     {special(71), special(71)}},
    {"Ctrl+Left and Ctrl+PgUp",
     {down(vk::left, 0, kCtrl), down(vk::page_up, 0, kCtrl)},
     {special(115), special(132)}},
    {"Ctrl+Up has no code", {down(vk::up, 0, kCtrl)}, {unlisted()}},
    {"F13 has no code", {down(vk::f12 + 1)}, {unlisted()}},
    {"Ins is a toggle key",
     {down(vk::insert)},
     {{InputEvent::Kind::toggle_key, Key{Key::Kind::special, 82}}}},
    {"Ctrl+C is the byte 3, no break", {down('C', 3, kCtrl)}, {character(3)}},
    {"Ctrl+H is Backspace", {down('H', 8, kCtrl)}, {character(8)}},
    {"Ctrl+[ and Ctrl+]: the control bytes the layout gives",
     {down(0xDB, 27, kCtrl), down(0xDD, 29, kCtrl)},
     {character(27), character(29)}},
    {"Enter, Ctrl+Enter, Backspace, Esc, Tab",
     {down(vk::enter, 13), down(vk::enter, 10, kCtrl), down(vk::back, 8), down(vk::escape, 27),
      down(vk::tab, 9)},
     {character(13), character(10), character(8), character(27), character(9)}},
    {"Shift+Tab, and Ctrl+Tab without a code",
     {down(vk::tab, 9, kShift), down(vk::tab, 0, kCtrl)},
     {special(15), unlisted()}},
    {"Ctrl+2 and Ctrl+Space: the character 0",
     {down('2', 0, kCtrl), down(vk::space, ' ', kCtrl)},
     {special(3), special(3)}},
    {"Ctrl+1 has no code", {down('1', 0, kCtrl)}, {unlisted()}},
    {"Alt with a letter, a digit and minus",
     {down('X', 'x', kAlt), down('1', '1', kAlt), down(vk::oem_minus, '-', kAlt)},
     {special(45), special(120), special(130)}},
    {"Alt with a shifted letter", {down('Q', 'Q', kAlt | kShift)}, {special(16)}},
    {"Ctrl+Alt+C, S and P: break, pause and echo",
     {down('C', 0, kCtrl | kAlt), down('S', 0, kCtrl | kAlt), down('P', 0, kCtrl | kAlt)},
     {of_kind(InputEvent::Kind::break_key), of_kind(InputEvent::Kind::pause_key),
      special(kPrintScreenCode)}},
    {"Pause, and Ctrl+Num Lock: the pause key",
     {down(vk::pause), down(vk::num_lock, 0, kCtrl)},
     {of_kind(InputEvent::Kind::pause_key), of_kind(InputEvent::Kind::pause_key)}},
    {"Ctrl+Break as a key record, pressed and released",
     {down(vk::cancel, 0, kCtrl), up(vk::cancel, 0, kCtrl)},
     {of_kind(InputEvent::Kind::break_key)}},
    {"Ctrl+Break held: each repeat a break",
     {{true, 2, vk::cancel, 0, kCtrl}},
     {of_kind(InputEvent::Kind::break_key), of_kind(InputEvent::Kind::break_key)}},
    {"modifier and lock keys alone",
     {down(vk::shift, 0, kShift), down(vk::control, 0, kCtrl), down(vk::alt, 0, kAlt),
      down(vk::caps_lock), down(vk::num_lock), down(vk::scroll_lock), down(vk::left_windows)},
     {}},
    {"Alt with the keypad's digits composes a character, given at Alt's release",
     {down(vk::alt, 0, kAlt), down(vk::numpad_0 + 1, 0, kAlt), down(vk::numpad_0 + 3, 0, kAlt),
      down(vk::numpad_0 + 0, 0, kAlt), up(vk::alt, u'\u00e9')},
     {character(130)}},
    {"the keypad's digits with Num Lock", {down(vk::numpad_0 + 7, '7')}, {character('7')}},
    {"Ctrl+PrtSc, pressed and released",
     {down(vk::print_screen, 0, kCtrl), up(vk::print_screen, 0, kCtrl)},
     {special(kPrintScreenCode)}},
    {"Ctrl+PrtSc whose press the system kept",
     {up(vk::print_screen, 0, kCtrl)},
     {special(kPrintScreenCode)}},
    {"a dead key alone", {down(0xDD, 0)}, {unlisted()}},
};

INSTANTIATE_TEST_SUITE_P(Records, ConsoleKeys, testing::ValuesIn(kCases));

// Ctrl+Break by the control handler (E) or by a key record (R), at times in
// milliseconds: how many breaks the reader gives.
struct BreakCase {
  const char* what;
  std::vector<std::pair<char, int>> arrivals;
  int breaks;
};

TEST(CtrlBreakFromEitherWay, OnePressReportedBothWaysIsOneBreak) {
  const BreakCase cases[] = {
      {"control events alone", {{'E', 0}, {'E', 10}, {'E', 2000}}, 3},
      {"key records alone", {{'R', 0}, {'R', 10}, {'R', 2000}}, 3},
      {"a record, then the event of the same press", {{'R', 0}, {'E', 5}}, 1},
      {"an event, then the record of the same press", {{'E', 0}, {'R', 5}}, 1},
      {"two presses, both records before both events",
       {{'R', 0}, {'R', 100}, {'E', 150}, {'E', 200}},
       2},
      {"an event with no record left to pair with", {{'R', 0}, {'E', 5}, {'E', 10}}, 2},
      {"a record and an event too far apart to be one press", {{'R', 0}, {'E', 1001}}, 2},
      {"an event pairs with the newer record, not the stale one",
       {{'R', 0}, {'R', 1500}, {'E', 1600}, {'E', 1700}},
       3},
  };
  for (const BreakCase& c : cases) {
    ConsoleKeyReader reader;
    std::vector<InputEvent> events;
    for (auto [way, ms] : c.arrivals) {
      std::chrono::milliseconds at(ms);
      if (way == 'E')
        reader.take_control_break(events, at);
      else
        reader.take(down(vk::cancel, 0, kCtrl), events, at);
    }
    EXPECT_EQ(events, std::vector<InputEvent>(c.breaks, of_kind(InputEvent::Kind::break_key)))
        << c.what;
  }
}

}  // namespace
}  // namespace talvoran
