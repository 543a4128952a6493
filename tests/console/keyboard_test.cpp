// SPDX-License-Identifier: MIT
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "console/control_requests.h"
#include "console/line_check.h"
#include "console/output.h"
#include "console/program_end.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;
using testing::ScriptedKeys;
using Kind = InputEvent::Kind;

// The text of a key without a character: a zero byte, then the code. The braces build it from two
// chars, because a literal passed as a C string would end at the zero. Code 72 gives the zero byte
// and 'H'.
std::string special(std::uint8_t code) {
  return std::string{'\0', static_cast<char>(code)};
}

TEST(KeyCodes, NamedKeysWithModifiersGiveThePcCodes) {
  struct Case {
    NamedKey key;
    unsigned mods;
    Key expected;
  };
  auto sp = [](std::uint8_t c) { return Key{Key::Kind::special, c}; };
  auto ch = [](std::uint8_t c) { return Key{Key::Kind::character, c}; };
  // A default Key stands for a combination that has no code; the tests below press such keys to
  // see them discarded.
  const Key unlisted{};
  using namespace modifier;
  // The function keys are checked at the ends of their runs: F1 to F10 are 59 to 68, and F11 and
  // F12 lie apart at 133 and 134. For these two each modifier moves the pair on by two, so F12 is
  // 134 plain, 138 with Ctrl and 140 with Alt. Two modifiers together have no code, as
  // Ctrl+Shift+F1 shows.
  Case cases[] = {
      {NamedKey::f1, 0, sp(59)},
      {NamedKey::f10, 0, sp(68)},
      {NamedKey::f11, 0, sp(133)},
      {NamedKey::f12, 0, sp(134)},
      {NamedKey::f1, shift, sp(84)},
      {NamedKey::f10, ctrl, sp(103)},
      {NamedKey::f5, alt, sp(108)},
      {NamedKey::f11, shift, sp(135)},
      {NamedKey::f12, ctrl, sp(138)},
      {NamedKey::f12, alt, sp(140)},
      {NamedKey::f1, ctrl | shift, unlisted},
      {NamedKey::home, 0, sp(71)},
      {NamedKey::up, 0, sp(72)},
      {NamedKey::page_up, 0, sp(73)},
      {NamedKey::left, 0, sp(75)},
      {NamedKey::right, 0, sp(77)},
      {NamedKey::end, 0, sp(79)},
      {NamedKey::down, 0, sp(80)},
      {NamedKey::page_down, 0, sp(81)},
      {NamedKey::insert, 0, sp(82)},
      {NamedKey::del, 0, sp(83)},
      {NamedKey::left, ctrl, sp(115)},
      {NamedKey::right, ctrl, sp(116)},
      {NamedKey::end, ctrl, sp(117)},
      {NamedKey::page_down, ctrl, sp(118)},
      {NamedKey::home, ctrl, sp(119)},
      {NamedKey::page_up, ctrl, sp(132)},
      {NamedKey::up, ctrl, unlisted},
      {NamedKey::left, alt, unlisted},
      {NamedKey::print_screen, ctrl, sp(114)},
      {NamedKey::print_screen, 0, unlisted},
      {NamedKey::tab, 0, ch(9)},
      {NamedKey::tab, shift, sp(15)},
      {NamedKey::tab, ctrl, unlisted},
      {NamedKey::enter, 0, ch(13)},
      {NamedKey::enter, ctrl, ch(10)},
      {NamedKey::enter, alt, unlisted},
      {NamedKey::backspace, 0, ch(8)},
      {NamedKey::backspace, alt, unlisted},
      {NamedKey::escape, 0, ch(27)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(named_key(c.key, c.mods), c.expected)
        << static_cast<int>(c.key) << " with " << c.mods;
  // With Alt the code follows the key's place on the keyboard, not the alphabet: the rows of
  // letters start at 16 for q, 30 for a and 44 for z. A capital is accepted as well, and 0 comes
  // after 9, so 1 is 120 and 0 is 129.
  std::pair<char, int> alt_cases[] = {{'q', 16},  {'P', 25},  {'a', 30},  {'l', 38},
                                      {'z', 44},  {'m', 50},  {'1', 120}, {'9', 128},
                                      {'0', 129}, {'-', 130}, {'=', 131}};
  for (auto [byte, code] : alt_cases) EXPECT_EQ(alt_character_key(byte), sp(code)) << byte;
  EXPECT_EQ(alt_character_key(','), unlisted);
}

TEST(PollKey, GivesKeyTextsAndDiscardsKeysWithoutACode) {
  FakeConsole f;
  EXPECT_EQ(poll_key(f.console), "");
  f.keys.type("l");
  f.keys.press(named_key(NamedKey::up, 0));
  f.keys.press(named_key(NamedKey::f1, 0));
  // Ctrl+C arrives here as a character and not as a break_key event, so it comes out as key text
  // and the run goes on.
  f.keys.type("\x03");
  f.keys.press(named_key(NamedKey::up, modifier::ctrl));
  f.keys.press(character_key(kDiscardedCharacter));
  f.keys.type("x");
  std::vector<std::string> seen;
  // Seven keys need seven looks: a key without a code uses up a look of its own and answers "",
  // and the look does not go on to the key behind it.
  for (int i = 0; i < 7; ++i) seen.push_back(poll_key(f.console));
  EXPECT_EQ(seen, (std::vector<std::string>{"l", special(72), special(59), "\x03", "", "", "x"}));
}

using Timeouts = std::vector<int>;

// A look that finds no key answers at once; the look after it, with nothing
// done in between, is the program waiting for a key: it sleeps until an
// event comes, with no deadline, and shows what was printed first. An event
// without a key (a signal) is answered "" as before.
TEST(PollKey, ALookAfterALookThatFoundNothingSleepsUntilAnEventComes) {
  for (auto [input_console, output_console] :
       {std::pair{true, true}, {true, false}, {false, true}}) {
    FakeConsole f(input_console, output_console);
    Console& c = f.console;
    print_text(c, "hello");
    // Placed ahead of the key, so the first look has nothing to find and the second wakes without
    // a key.
    f.keys.idle();  // woken by a signal
    f.keys.type("k");
    EXPECT_EQ(poll_key(c), "");
    // An empty list shows that the first look did not wait at all.
    EXPECT_EQ(f.keys.timeouts, Timeouts{});
    EXPECT_EQ(poll_key(c), "");
    EXPECT_EQ(f.keys.timeouts, Timeouts{kNoDeadline});
    if (output_console) {
      EXPECT_EQ(f.display.last.at(1, 1).code, 'h');
    } else {
      EXPECT_EQ(f.output.text, "hello");
      // One flush before the sleep: without it the text would sit in the buffer for as long as the
      // program waits for a key.
      EXPECT_EQ(f.output.flushes, 1);
    }
    EXPECT_EQ(poll_key(c), "k");
  }
}

// Whether the program did anything between two looks that found no key: only
// then may the second keep it waiting.
TEST(PollKey, SleepsOnlyWhenTheProgramHasDoneNothingSinceItsLastLook) {
  struct Case {
    const char* name;
    void (*between)(FakeConsole&);  // after a look at step 0010:0006 that found nothing
    bool sleeps;
  } cases[] = {
      {"nothing", [](FakeConsole&) {}, true},
      {"the check of the same step, which finds nothing",
       [](FakeConsole& f) {
         line_check(f.console, {0x10, 6});
       },
       true},
      {"a key without a code, answered \"\" too",
       [](FakeConsole& f) {
         f.keys.press(named_key(NamedKey::up, modifier::ctrl));
         poll_key(f.console);
       },
       true},
      {"printing", [](FakeConsole& f) { print_text(f.console, "."); }, false},
      {"the bell", [](FakeConsole& f) { ring_bell(f.console); }, false},
      {"a step of another number",
       [](FakeConsole& f) {
         line_check(f.console, {0x10, 7});
       },
       false},
      {"a request taken by the check",
       [](FakeConsole& f) {
         // Set directly, as capture would for the echo key, so that no key is queued and the
         // request alone is what counts as work.
         f.console.requests.echo_requested = true;
         line_check(f.console, {0x10, 6});
       },
       false},
      {"a key taken",
       [](FakeConsole& f) {
         f.keys.type("a");
         poll_key(f.console);
       },
       false},
      {"a look of the line editor", [](FakeConsole& f) { key_waiting(f.console); }, false},
  };
  for (const Case& k : cases) {
    FakeConsole f;
    // Makes 0010:0006 the current step before the first look, so that a later check of 0010:0006
    // is a repeat and one of 0010:0007 is a new step.
    line_check(f.console, {0x10, 6});
    EXPECT_EQ(poll_key(f.console), "") << k.name;
    k.between(f);
    // The event without a key stands before "x", so the last look answers "" whether it sleeps or
    // not; only the recorded timeouts tell the two apart.
    f.keys.idle();
    f.keys.type("x");
    std::string seen = poll_key(f.console);
    // The list covers the whole case, so it also shows that neither the first look nor anything
    // done in between waited.
    EXPECT_EQ(f.keys.timeouts, k.sleeps ? Timeouts{kNoDeadline} : Timeouts{}) << k.name;
    EXPECT_EQ(seen, "") << k.name;
  }
}

// Keys that come without a wait, look after look: what was printed is still
// shown (drawn, or written to a redirected output) now and then.
TEST(PollKey, AnInputThatNeverWaitsStillLetsTheOutputOut) {
  for (bool output_console : {true, false}) {
    FakeConsole f(false, output_console);
    print_text(f.console, "menu");
    // One key for each look of the loop, so no look comes up empty and the showing that precedes a
    // sleep cannot be what lets the output out.
    f.keys.type(std::string(kLooksBetweenShows, 'x'));
    for (std::uint32_t k = 0; k < kLooksBetweenShows; ++k) poll_key(f.console);
    if (output_console) {
      EXPECT_EQ(f.display.updates, 1);
      EXPECT_EQ(f.display.last.at(1, 1).code, 'm');
    } else {
      EXPECT_EQ(f.output.flushes, 1);
    }
    // Confirms that the single showing came from the count of looks and not from a wait.
    EXPECT_EQ(f.keys.waits(), 0);
  }
}

TEST(PollKey, EndOfARedirectedInputEndsTheRunSilently) {
  FakeConsole f(false, true);
  f.keys.type("a");
  f.keys.ends = true;
  EXPECT_EQ(poll_key(f.console), "a");
  // How many looks answer "" before the end is noticed is left open; the loop goes on until one of
  // them throws.
  EXPECT_THROW(
      {
        while (true) poll_key(f.console);
      },
      ProgramEnd);
}

TEST(ReadKey, SkipsDiscardedKeysAndTakesABreakWhileWaiting) {
  FakeConsole f;
  f.keys.press(named_key(NamedKey::up, modifier::alt));
  f.keys.idle(2);
  f.keys.type("k");
  EXPECT_EQ(read_key(f.console), "k");
  // Two waits, one for each idle event: the discarded key ahead of them was skipped without
  // sleeping.
  EXPECT_EQ(f.keys.timeouts, (Timeouts{kNoDeadline, kNoDeadline}));  // asleep till each event

  FakeConsole g;
  g.keys.type("z");
  print_text(g.console.screen, "abc");
  g.keys.idle();
  g.keys.send(Kind::break_key);
  // The key comes before the break in the script, so this call returns it and leaves the break for
  // the next one.
  EXPECT_EQ(read_key(g.console), "z");
  g.keys.ends = true;  // nothing answers the key wait
  // The second read_key has to leave by an exception, since a return would reach the failure
  // below. The break's text then follows "abc" on the same row.
  run_to_end(g.console, [&] {
    read_key(g.console);
    ADD_FAILURE() << "no break";
  });
  EXPECT_EQ(testing::row_trimmed(g.console.screen, 1), "abc*Break*");
}

// While it waits, read_key does the work of line_check: the echo and pause
// requests too, not only the break.
TEST(ReadKey, TakesThePauseAndEchoRequestsWhileItWaits) {
  FakeConsole f;
  f.keys.idle();
  f.keys.send(Kind::pause_key);
  f.keys.idle();
  f.keys.type("p");  // ends the pause, unseen
  f.keys.type("q");
  EXPECT_EQ(read_key(f.console), "q");
  EXPECT_FALSE(f.console.requests.paused);

  FakeConsole g;
  g.keys.idle();
  g.keys.press(named_key(NamedKey::print_screen, modifier::ctrl));
  // Keeps "q" from being there at once, so the second read_key has to begin a wait, which is where
  // the echo request is acted on.
  g.keys.idle();
  g.keys.type("q");
  EXPECT_EQ(read_key(g.console), special(kPrintScreenCode));  // the echo key is queued too
  EXPECT_FALSE(g.console.requests.printer_echo);
  EXPECT_EQ(read_key(g.console), "q");  // its request is taken as the next wait begins
  EXPECT_TRUE(g.console.requests.printer_echo);
}

TEST(ReadKey, RedirectedInputThatEndsIsReported) {
  FakeConsole f(false, false);
  f.keys.ends = true;
  // Reading a key reports the end as EndOfInput, where poll_key ends the run with ProgramEnd.
  EXPECT_THROW(read_key(f.console), EndOfInput);
}

TEST(KeyWaiting, LooksWithoutTakingAndIgnoresDiscardedKeys) {
  FakeConsole f;
  f.keys.press(Key{});
  EXPECT_FALSE(key_waiting(f.console));
  f.keys.type("a");
  EXPECT_TRUE(key_waiting(f.console));
  // The key is still there to be read, so key_waiting only looked at it.
  EXPECT_EQ(read_key(f.console), "a");
}

const Key kEchoKey = named_key(NamedKey::print_screen, modifier::ctrl);
// Ins comes as a toggle_key event and not as a key, and this kind is what sets it apart: a key
// event ends a pause, Ins does not. Outside a pause it is still queued under its code, 82.
const InputEvent kIns{Kind::toggle_key, named_key(NamedKey::insert, 0)};
const InputEvent kCtrlIns{Kind::toggle_key, named_key(NamedKey::insert, modifier::ctrl)};

TEST(Capture, TakesEachArrivingKeyAsTheRulesSay) {
  struct Case {
    const char* name;
    bool paused;
    InputEvent event;
    // The letters must stand in the order B, P, E, in which the loop below adds them. While
    // paused, P asks for the pause to end: the same flag starts a pause and resumes from it.
    std::string requests;  // those set: B break, P pause, E echo
    std::string queued;    // key text of what reaches the queue
  } cases[] = {
      {"break key", false, {Kind::break_key, {}}, "B", ""},
      {"pause key", false, {Kind::pause_key, {}}, "P", ""},
      {"echo key, queued too", false, {Kind::key, kEchoKey}, "E", special(114)},
      {"a key", false, {Kind::key, character_key('a')}, "", "a"},
      {"Ins", false, kIns, "", special(82)},
      {"paused: a key ends the pause, unseen", true, {Kind::key, character_key('a')}, "P", ""},
      {"paused: so does Alt with a key", true, {Kind::key, alt_character_key('a')}, "P", ""},
      {"paused: and a key without a code", true, {Kind::key, Key{}}, "P", ""},
      {"paused: the break only resumes", true, {Kind::break_key, {}}, "P", ""},
      {"paused: the pause key does nothing", true, {Kind::pause_key, {}}, "", ""},
      {"paused: the echo key is a request only", true, {Kind::key, kEchoKey}, "E", ""},
      {"paused: Ins is discarded", true, kIns, "", ""},
      {"paused: Ctrl+Ins is discarded", true, kCtrlIns, "", ""},
  };
  for (const Case& k : cases) {
    FakeConsole f;
    Console& c = f.console;
    c.requests.paused = k.paused;
    // capture sets the requests itself but only hands back the key to keep; queuing it is left to
    // the caller, and an empty result means the key is dropped.
    if (std::optional<Key> key = capture(c.requests, k.event)) c.key_queue.push_back(*key);
    std::string requests;
    if (c.requests.break_requested) requests += 'B';
    if (c.requests.pause_requested) requests += 'P';
    if (c.requests.echo_requested) requests += 'E';
    EXPECT_EQ(requests, k.requests) << k.name;
    std::string queued;
    for (const Key& key : c.key_queue) queued += key_text(key);
    EXPECT_EQ(queued, k.queued) << k.name;
  }
}

TEST(LineCheck, StandsStillInAPauseUntilAKeyEndsIt) {
  struct Case {
    const char* name;
    void (*during)(ScriptedKeys&);  // what arrives while paused, before "l" and "x"
    bool printer_echo;
  } cases[] = {
      {"nothing", [](ScriptedKeys&) {}, false},
      {"Ins", [](ScriptedKeys& k) { k.events({kIns}); }, false},
      {"Ctrl+Ins", [](ScriptedKeys& k) { k.events({kCtrlIns}); }, false},
      {"the pause key", [](ScriptedKeys& k) { k.send(Kind::pause_key); }, false},
      {"the echo key", [](ScriptedKeys& k) { k.press(kEchoKey); }, true},
  };
  for (const Case& k : cases) {
    FakeConsole f;
    f.keys.send(Kind::pause_key);
    f.keys.idle(3);
    k.during(f.keys);
    f.keys.idle();
    f.keys.type("l");  // ends the pause, unseen
    f.keys.type("x");
    // Returns only once the pause is over, so all the events up to "l" are used up within this one
    // call.
    line_check(f.console, {});
    // Asleep until each event: no look that could wait had a deadline.
    EXPECT_EQ(f.keys.timeouts, Timeouts(f.keys.timeouts.size(), kNoDeadline)) << k.name;
    // The three idle events and the one after the case's own event each need a sleep, which makes
    // four at the least; what arrives in between may add more.
    EXPECT_GE(f.keys.waits(), 4) << k.name;
    EXPECT_FALSE(f.console.requests.paused) << k.name;
    // The echo request is carried out although its key does not end the pause.
    EXPECT_EQ(f.console.requests.printer_echo, k.printer_echo) << k.name;
    // "l" went to ending the pause, so the first key the program sees is "x".
    EXPECT_EQ(poll_key(f.console), "x") << k.name;
  }
  // The break during a pause only ends it.
  FakeConsole f;
  f.keys.send(Kind::pause_key);
  f.keys.idle();
  f.keys.send(Kind::break_key);
  f.keys.type("x");
  EXPECT_NO_THROW(line_check(f.console, {}));
  EXPECT_FALSE(f.console.requests.paused);
  EXPECT_EQ(poll_key(f.console), "x");
}

// No key can end a pause once the input has ended (the terminal has gone):
// the pause ends, and the next look for a key ends the run as it does there.
TEST(LineCheck, AnInputThatEndsDuringAPauseEndsThePause) {
  // The pause is met in both places that can stand in one: inside read_key, and in the check
  // between steps.
  for (bool in_a_line : {false, true}) {
    FakeConsole f;
    f.keys.send(Kind::pause_key);
    f.keys.idle();
    f.keys.ends = true;
    if (in_a_line) {
      EXPECT_THROW(read_key(f.console), EndOfInput);
    } else {
      // Has to return normally here, for the end of the input is reported by the look that follows
      // and not by the check.
      line_check(f.console, {});
      EXPECT_THROW(poll_key(f.console), ProgramEnd);
    }
    EXPECT_FALSE(f.console.requests.paused);
  }
}

TEST(LineCheck, TogglesThePrinterEchoAndTakesABreakLast) {
  FakeConsole f;
  Console& c = f.console;
  c.requests.echo_requested = true;
  line_check(c, {});
  EXPECT_TRUE(c.requests.printer_echo);
  // A key already queued must not hold back the break.
  c.key_queue.push_back(character_key('a'));
  c.requests.break_requested = true;
  // Both requests are pending at once. The echo, switched on above, must be off again after the
  // throw, which shows that it was toggled before the break ended the run.
  c.requests.echo_requested = true;
  EXPECT_THROW(line_check(c, {0x10, 3}), ProgramEnd);
  EXPECT_FALSE(c.requests.printer_echo);
  // The check records its step before it throws, so the place of the break, 0010:0003, is known
  // afterwards.
  EXPECT_EQ(c.step, (ErrorLocation{0x10, 3}));
}

}  // namespace
}  // namespace talvoran
