// SPDX-License-Identifier: MIT
#include "console/platform/key_decoder.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "console/line_editor.h"
#include "console/platform/cp437.h"

namespace talvoran {
namespace {

constexpr char kEsc = 0x1B;

InputEvent key_event(Key key) {
  return {InputEvent::Kind::key, key};
}
InputEvent unlisted() {
  return key_event(Key{});
}
InputEvent break_event() {
  return {InputEvent::Kind::break_key, {}};
}
InputEvent pause_event() {
  return {InputEvent::Kind::pause_key, {}};
}
InputEvent echo_event() {
  return key_event(named_key(NamedKey::print_screen, modifier::ctrl));
}

// A modifier the PC keyboard does not have (Super, Hyper): the key is unlisted.
constexpr unsigned kForeignModifier = 0x100;

// The modifiers of a parameter m of the xterm forms: the bits of m - 1 are
// Shift 1, Alt 2, Ctrl 4 and Meta 8 (taken as Alt); Super and Hyper follow,
// and the lock states that some terminals add (Caps 64, Num 128) are ignored.
unsigned modifiers_of(int parameter) {
  if (parameter <= 1) return 0;
  auto bits = static_cast<unsigned>(parameter - 1);
  unsigned mods = bits & (modifier::shift | modifier::alt | modifier::ctrl);
  if (bits & 8) mods |= modifier::alt;
  if (bits & (16 | 32)) mods |= kForeignModifier;
  return mods;
}

// Ins is a toggle key, which a pause discards; the lock keys, the others,
// are never keys at all (see modified_character).
InputEvent named(NamedKey key, unsigned mods) {
  InputEvent event = (mods & kForeignModifier) ? unlisted() : key_event(named_key(key, mods));
  if (key == NamedKey::insert) event.kind = InputEvent::Kind::toggle_key;
  return event;
}

// What one step of decoding found at the start of the bytes held.
struct Step {
  bool complete = true;
  std::size_t length = 0;
  std::optional<InputEvent> event;  // none: the bytes are dropped
  // The key as named with modifiers, so that an Esc in front can add Alt.
  std::optional<NamedKey> key;
  unsigned mods = 0;
  KeyDecoder::Overlong overlong = KeyDecoder::Overlong::none;  // the rest is still to drop
  // An answer of the terminal's: the opener of its string (']', 'P') or the
  // final byte of its report ('c'), and what it says.
  char reply = 0;
  std::string_view reply_body{};
};

Step incomplete() {
  return Step{false, 0, std::nullopt, std::nullopt, 0};
}
Step done(std::size_t length, std::optional<InputEvent> event) {
  return Step{true, length, event, std::nullopt, 0};
}
Step done_named(std::size_t length, NamedKey key, unsigned mods) {
  return Step{true, length, named(key, mods), key, mods};
}
// A sequence that has reached kLongestSequence bytes: one unlisted key.
Step overlong(KeyDecoder::Overlong where) {
  Step s = done(kLongestSequence, unlisted());
  s.overlong = where;
  return s;
}

// A byte without Esc in front of it.
InputEvent plain_byte(std::uint8_t byte) {
  switch (byte) {
    case 0x00:
      return key_event(kCtrl2Key);
    case 0x08:
    case 0x7F:
      return named(NamedKey::backspace, 0);
    case 0x09:
      return named(NamedKey::tab, 0);
    case 0x0D:
      return named(NamedKey::enter, 0);
    case 0x0A:
      return named(NamedKey::enter, modifier::ctrl);  // Ctrl+Enter, Ctrl+J
    default:
      return key_event(character_key(byte));
  }
}

// The control bytes whose Ctrl+Alt keys stand in for the break, the pause
// and the echo keys.
bool escape_stand_in(char byte) {
  return byte == 0x03 || byte == 0x13 || byte == 0x10;
}

// Esc and a control byte: Ctrl+Alt with a letter, which carries the break
// key and the stand-ins for the pause and echo keys; all else is unlisted.
InputEvent alt_control(std::uint8_t byte) {
  switch (byte) {
    case 0x03:
      return break_event();  // Ctrl+Alt+C
    case 0x13:
      return pause_event();  // Ctrl+Alt+S
    case 0x10:
      return echo_event();  // Ctrl+Alt+P
    case 0x08:
    case 0x7F:
      return named(NamedKey::backspace, modifier::alt);
    case 0x09:
      return named(NamedKey::tab, modifier::alt);
    case 0x0D:
      return named(NamedKey::enter, modifier::alt);
    case 0x1B:
      return named(NamedKey::escape, modifier::alt);
    default:
      return unlisted();
  }
}

enum class Utf8 : unsigned char { complete, incomplete, invalid };

// Decodes the UTF-8 character at b[p]. length is the bytes it takes, or for
// an invalid one the bytes to drop.
Utf8 decode_utf8(std::string_view b, std::size_t p, std::size_t& length, char32_t& cp) {
  auto lead = static_cast<std::uint8_t>(b[p]);
  std::size_t n;
  char32_t least;
  if (lead < 0x80) {
    cp = lead;
    length = 1;
    return Utf8::complete;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    length = 1;
    return Utf8::invalid;
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (p + k >= b.size()) return Utf8::incomplete;
    auto next = static_cast<std::uint8_t>(b[p + k]);
    if ((next & 0xC0) != 0x80) {
      length = k;
      return Utf8::invalid;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  length = n;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8::invalid;
  return Utf8::complete;
}

// A character is never a control key: the symbol of a code below 32 (a
// pasted heart is code 3, the break) is typed only where the line editor
// types that code, and dropped elsewhere like a character without a code.
std::optional<InputEvent> typed_code(std::uint8_t code) {
  if (code < 32 && !key_table_types(code)) return std::nullopt;
  return key_event(character_key(code));
}

std::optional<InputEvent> typed_character(char32_t cp) {
  auto code = cp437_code(cp);
  if (!code) return std::nullopt;  // a character the set has no code for
  return typed_code(*code);
}

// Keys that the kitty keyboard protocol reports in the private use area.
constexpr char32_t kCapsLock = 57358, kScrollLock = 57359, kNumLock = 57360, kPrintScreen = 57361,
                   kPause = 57362, kFirstKeypad = 57399, kFirstKeypadCursor = 57417,
                   kFirstModifierKey = 57441, kLastModifierKey = 57454;

// A character key reported with its modifiers (CSI 27;m;c~ and CSI c;m u).
std::optional<InputEvent> modified_character(char32_t cp, unsigned mods) {
  if (mods & kForeignModifier) return unlisted();
  bool ctrl = mods & modifier::ctrl, alt = mods & modifier::alt;
  switch (cp) {
    case 9:
      return named(NamedKey::tab, mods);
    case 13:
      return named(NamedKey::enter, mods);
    case 27:
      return named(NamedKey::escape, mods);
    case 8:
    case 127:
      return named(NamedKey::backspace, mods);
    case kNumLock:
      return ctrl ? std::optional(pause_event()) : std::nullopt;
    case kPause:
      return ctrl ? break_event() : pause_event();  // Ctrl+Pause is Break
    case kPrintScreen:
      return named(NamedKey::print_screen, mods);
    case kCapsLock:
    case kScrollLock:
      return std::nullopt;
    default:
      break;
  }
  if (cp >= kFirstModifierKey && cp <= kLastModifierKey) return std::nullopt;
  if (cp >= kFirstKeypad && cp < kFirstKeypadCursor) {
    static constexpr std::string_view kKeypad = "0123456789./*-+\r=,";
    char c = kKeypad[cp - kFirstKeypad];
    return c == '\r' ? named(NamedKey::enter, mods) : key_event(character_key(c));
  }
  if (cp >= kFirstKeypadCursor && cp < kFirstKeypadCursor + 10) {
    static constexpr NamedKey kCursor[] = {
        NamedKey::left,      NamedKey::right, NamedKey::up,  NamedKey::down,   NamedKey::page_up,
        NamedKey::page_down, NamedKey::home,  NamedKey::end, NamedKey::insert, NamedKey::del};
    return named(kCursor[cp - kFirstKeypadCursor], mods);
  }
  if (cp >= 0xE000 && cp <= 0xF8FF) return unlisted();  // other function keys
  if (ctrl) {
    std::optional<std::uint8_t> control;
    if ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')) {
      control = static_cast<std::uint8_t>(cp & 0x1F);
    } else if (cp == '@' || cp == '2' || cp == ' ') {
      control = 0;
    } else if (cp == '[' || cp == '\\' || cp == ']') {
      control = static_cast<std::uint8_t>(cp & 0x1F);
    } else if (cp == '^' || cp == '6') {
      control = 30;
    } else if (cp == '_' || cp == '-') {
      control = 31;
    }
    if (!control) return unlisted();
    return alt ? alt_control(*control) : plain_byte(*control);
  }
  if (alt)
    return cp < 0x80 ? key_event(alt_character_key(static_cast<std::uint8_t>(cp))) : unlisted();
  if ((mods & modifier::shift) && cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  return typed_character(cp);
}

using Reading = KeyForm::Reading;
using Opener = KeyForm::Opener;
constexpr int kNone = KeyForm::kNoParameter, kAny = KeyForm::kAnyParameter;

constexpr KeyForm csi(char final, int first, Reading reading, NamedKey key, unsigned mods,
                      const char* sent_by) {
  return {Opener::csi, 0, final, first, reading, key, mods, 0, sent_by};
}
constexpr KeyForm csi_report(char marker, char final, int first, Reading reading,
                             const char* sent_by) {
  return {Opener::csi, marker, final, first, reading, NamedKey::escape, 0, 0, sent_by};
}
constexpr KeyForm ss3(char final, Reading reading, NamedKey key, unsigned mods,
                      const char* sent_by) {
  return {Opener::ss3, 0, final, kAny, reading, key, mods, 0, sent_by};
}
constexpr KeyForm keypad(char final, char character) {
  return {Opener::ss3,
          0,
          final,
          kAny,
          Reading::character,
          NamedKey::escape,
          0,
          character,
          "the keypad in application mode"};
}

constexpr unsigned kShift = modifier::shift, kCtrl = modifier::ctrl;

// The rows for one final byte are tried in order: a form with a fixed
// parameter comes before the general one (st's bare CSI P before CSI 1;2P).
constexpr KeyForm kKeyForms[] = {
    // The cursor and editing keys and F1-F4 in the xterm forms: CSI 1;m X,
    // or the older CSI m X.
    csi('A', kAny, Reading::modified, NamedKey::up, 0, "xterm and every emulator"),
    csi('B', kAny, Reading::modified, NamedKey::down, 0, "xterm and every emulator"),
    csi('C', kAny, Reading::modified, NamedKey::right, 0, "xterm and every emulator"),
    csi('D', kAny, Reading::modified, NamedKey::left, 0, "xterm and every emulator"),
    csi('H', kAny, Reading::modified, NamedKey::home, 0, "xterm, st, kitty, alacritty"),
    csi('F', kAny, Reading::modified, NamedKey::end, 0, "xterm, kitty, alacritty"),
    csi('P', kNone, Reading::exact, NamedKey::del, 0, "st and aixterm: Delete"),
    csi('P', kAny, Reading::modified, NamedKey::f1, 0, "xterm: F1 with modifiers"),
    csi('Q', kAny, Reading::modified, NamedKey::f2, 0, "xterm: F2 with modifiers"),
    csi('R', kAny, Reading::modified, NamedKey::f3, 0, "xterm: F3 with modifiers"),
    csi('S', kAny, Reading::modified, NamedKey::f4, 0, "xterm: F4 with modifiers"),
    csi('Z', kAny, Reading::modified, NamedKey::tab, kShift, "xterm and every emulator: Shift+Tab"),
    csi('L', kNone, Reading::exact, NamedKey::insert, 0, "ANSI consoles: Insert"),
    csi('J', kNone, Reading::exact, NamedKey::end, kCtrl, "st: Ctrl+End"),
    csi('h', 4, Reading::exact, NamedKey::insert, 0, "st: Insert"),
    // rxvt's cursor keys with Shift.
    csi('a', kAny, Reading::fixed, NamedKey::up, kShift, "rxvt: Shift+Up"),
    csi('b', kAny, Reading::fixed, NamedKey::down, kShift, "rxvt: Shift+Down"),
    csi('c', kAny, Reading::fixed, NamedKey::right, kShift, "rxvt: Shift+Right"),
    csi('d', kAny, Reading::fixed, NamedKey::left, kShift, "rxvt: Shift+Left"),
    // CSI n ~ of VT220, xterm, the Linux console and rxvt; the modifiers in a
    // second parameter. 25-34 are F13-F20, which the Linux console and rxvt
    // send for Shift+F3 to Shift+F10 (their Shift+F1 and Shift+F2 send 23
    // and 24, and so look like F11 and F12).
    csi('~', 1, Reading::numbered, NamedKey::home, 0, "the Linux console: Home (VT220: Find)"),
    csi('~', 2, Reading::numbered, NamedKey::insert, 0, "VT220 and xterm: Insert"),
    csi('~', 3, Reading::numbered, NamedKey::del, 0, "VT220 and xterm: Delete"),
    csi('~', 4, Reading::numbered, NamedKey::end, 0, "the Linux console: End (VT220: Select)"),
    csi('~', 5, Reading::numbered, NamedKey::page_up, 0, "VT220 and xterm: PgUp"),
    csi('~', 6, Reading::numbered, NamedKey::page_down, 0, "VT220 and xterm: PgDn"),
    csi('~', 7, Reading::numbered, NamedKey::home, 0, "rxvt: Home"),
    csi('~', 8, Reading::numbered, NamedKey::end, 0, "rxvt: End"),
    csi('~', 11, Reading::numbered, NamedKey::f1, 0, "VT220 and rxvt: F1"),
    csi('~', 12, Reading::numbered, NamedKey::f2, 0, "VT220 and rxvt: F2"),
    csi('~', 13, Reading::numbered, NamedKey::f3, 0, "VT220 and rxvt: F3"),
    csi('~', 14, Reading::numbered, NamedKey::f4, 0, "VT220 and rxvt: F4"),
    csi('~', 15, Reading::numbered, NamedKey::f5, 0, "F5"),
    csi('~', 17, Reading::numbered, NamedKey::f6, 0, "F6"),
    csi('~', 18, Reading::numbered, NamedKey::f7, 0, "F7"),
    csi('~', 19, Reading::numbered, NamedKey::f8, 0, "F8"),
    csi('~', 20, Reading::numbered, NamedKey::f9, 0, "F9"),
    csi('~', 21, Reading::numbered, NamedKey::f10, 0, "F10"),
    csi('~', 23, Reading::numbered, NamedKey::f11, 0,
        "F11; Shift+F1 on the Linux console and rxvt"),
    csi('~', 24, Reading::numbered, NamedKey::f12, 0,
        "F12; Shift+F2 on the Linux console and rxvt"),
    csi('~', 25, Reading::numbered, NamedKey::f3, kShift, "the Linux console and rxvt: Shift+F3"),
    csi('~', 26, Reading::numbered, NamedKey::f4, kShift, "the Linux console and rxvt: Shift+F4"),
    csi('~', 28, Reading::numbered, NamedKey::f5, kShift, "the Linux console and rxvt: Shift+F5"),
    csi('~', 29, Reading::numbered, NamedKey::f6, kShift, "the Linux console and rxvt: Shift+F6"),
    csi('~', 31, Reading::numbered, NamedKey::f7, kShift, "the Linux console and rxvt: Shift+F7"),
    csi('~', 32, Reading::numbered, NamedKey::f8, kShift, "the Linux console and rxvt: Shift+F8"),
    csi('~', 33, Reading::numbered, NamedKey::f9, kShift, "the Linux console and rxvt: Shift+F9"),
    csi('~', 34, Reading::numbered, NamedKey::f10, kShift, "the Linux console and rxvt: Shift+F10"),
    csi('~', 27, Reading::other_key, NamedKey::escape, 0, "xterm: a key with modifiers"),
    csi_report(0, '~', 200, Reading::no_key, "bracketed paste: its start"),
    csi_report(0, '~', 201, Reading::no_key, "bracketed paste: its end"),
    // rxvt's keys of the CSI n ~ form with Shift, Ctrl, or both.
    csi('$', kAny, Reading::suffixed, NamedKey::escape, kShift, "rxvt: CSI n $, with Shift"),
    csi('^', kAny, Reading::suffixed, NamedKey::escape, kCtrl, "rxvt: CSI n ^, with Ctrl"),
    csi('@', kAny, Reading::suffixed, NamedKey::escape, kCtrl | kShift,
        "rxvt: CSI n @, with Ctrl and Shift"),
    csi('u', kAny, Reading::kitty_key, NamedKey::escape, 0, "kitty's keyboard protocol"),
    csi('[', kNone, Reading::linux_f_key, NamedKey::f1, 0, "the Linux console: F1-F5"),
    csi_report('?', 'c', kAny, Reading::attributes, "every terminal's answer to DA1"),
    csi_report('>', 'c', kAny, Reading::no_key, "the answer to DA2"),
    csi_report(0, 'I', kAny, Reading::no_key, "focus reports: focus in"),
    csi_report(0, 'O', kAny, Reading::no_key, "focus reports: focus out"),
    csi_report(0, 'M', kNone, Reading::mouse, "X10 mouse reports, and their UTF-8 form"),
    csi_report(0, 'M', kAny, Reading::no_key, "rxvt-unicode's mouse reports"),
    csi_report('<', 'M', kAny, Reading::no_key, "SGR mouse reports: a press or a move"),
    csi_report('<', 'm', kAny, Reading::no_key, "SGR mouse reports: a release"),

    // SS3: the cursor keys in application mode and F1-F4, with a modifier
    // first on older terminals; the keypad in application mode.
    ss3('A', Reading::modified, NamedKey::up, 0, "the cursor keys in application mode"),
    ss3('B', Reading::modified, NamedKey::down, 0, "the cursor keys in application mode"),
    ss3('C', Reading::modified, NamedKey::right, 0, "the cursor keys in application mode"),
    ss3('D', Reading::modified, NamedKey::left, 0, "the cursor keys in application mode"),
    ss3('H', Reading::modified, NamedKey::home, 0, "Home in application mode"),
    ss3('F', Reading::modified, NamedKey::end, 0, "End in application mode"),
    ss3('P', Reading::modified, NamedKey::f1, 0, "F1 of xterm and most emulators"),
    ss3('Q', Reading::modified, NamedKey::f2, 0, "F2 of xterm and most emulators"),
    ss3('R', Reading::modified, NamedKey::f3, 0, "F3 of xterm and most emulators"),
    ss3('S', Reading::modified, NamedKey::f4, 0, "F4 of xterm and most emulators"),
    ss3('a', Reading::fixed, NamedKey::up, kCtrl, "rxvt: Ctrl+Up"),
    ss3('b', Reading::fixed, NamedKey::down, kCtrl, "rxvt: Ctrl+Down"),
    ss3('c', Reading::fixed, NamedKey::right, kCtrl, "rxvt: Ctrl+Right"),
    ss3('d', Reading::fixed, NamedKey::left, kCtrl, "rxvt: Ctrl+Left"),
    ss3('M', Reading::modified, NamedKey::enter, 0, "the keypad's Enter in application mode"),
    keypad('j', '*'),
    keypad('k', '+'),
    keypad('l', ','),
    keypad('m', '-'),
    keypad('n', '.'),
    keypad('o', '/'),
    keypad('p', '0'),
    keypad('q', '1'),
    keypad('r', '2'),
    keypad('s', '3'),
    keypad('t', '4'),
    keypad('u', '5'),
    keypad('v', '6'),
    keypad('w', '7'),
    keypad('x', '8'),
    keypad('y', '9'),
    keypad('X', '='),
};

// The parameters of a sequence, numbers separated by ';' (a missing one is
// -1); a parameter's sub-parameters after ':' do not change its number,
// but the second one's second part is kitty's event (1 press, 2 repeat,
// 3 release).
struct Parameters {
  char marker = 0;
  std::vector<int> values;
  int event = -1;

  int operator[](std::size_t i) const { return i < values.size() ? values[i] : -1; }
  bool bare() const { return values.size() == 1 && values[0] < 0; }
};

constexpr int kReleaseEvent = 3;

bool parse_parameters(std::string_view text, Parameters& out) {
  if (!text.empty() && text[0] >= '<') {
    out.marker = text[0];
    text.remove_prefix(1);
  }
  int value = -1, sub = 0, sub_value = -1;
  for (char c : text) {
    if (c == ';') {
      if (out.values.size() == 1 && sub == 1) out.event = sub_value;
      out.values.push_back(value);
      value = -1;
      sub = 0;
      sub_value = -1;
    } else if (c == ':') {
      if (out.values.size() == 1 && sub == 1) out.event = sub_value;
      ++sub;
      sub_value = -1;
    } else if (c >= '0' && c <= '9') {
      int& v = sub == 0 ? value : sub_value;
      v = v < 0 ? c - '0' : std::min(v * 10 + (c - '0'), 1 << 24);
    } else {
      return false;
    }
  }
  if (out.values.size() == 1 && sub == 1) out.event = sub_value;
  out.values.push_back(value);
  return true;
}

bool first_fits(const KeyForm& form, const Parameters& p) {
  if (form.reading == Reading::exact && p.values.size() != 1) return false;
  if (form.first == kAny) return true;
  if (form.first == kNone) return p.bare();
  return p[0] == form.first;
}

const KeyForm* find_form(Opener opener, char marker, char final, const Parameters& p) {
  for (const KeyForm& form : kKeyForms)
    if (form.opener == opener && form.marker == marker && form.final == final &&
        first_fits(form, p))
      return &form;
  return nullptr;
}

// The key CSI n ~ names, for rxvt's forms with other final bytes; nothing
// when it names no key (the paste brackets, which give no key).
std::optional<const KeyForm*> numbered_form(int code) {
  for (const KeyForm& form : kKeyForms)
    if (form.opener == Opener::csi && form.final == '~' && form.first == code &&
        (form.reading == Reading::numbered || form.reading == Reading::no_key))
      return &form;
  return std::nullopt;
}

// The modifiers of a CSI letter form: CSI 1;m X, or the older CSI m X; SS3
// takes them from its last parameter.
unsigned letter_modifiers(Opener opener, const Parameters& p) {
  if (opener == Opener::ss3) return modifiers_of(p.values.back());
  if (p.values.size() >= 2) return modifiers_of(p[1]);
  return modifiers_of(p[0]);
}

// How many bytes the three characters of a mouse report after b[at] take:
// a byte each, or in a UTF-8 locale a character of two bytes where the
// terminal encodes a large column so (mode 1005). None while they have not
// all come.
std::optional<std::size_t> mouse_report_length(std::string_view b, std::size_t at, bool final,
                                               bool utf8) {
  std::size_t end = at;
  for (int k = 0; k < 3; ++k) {
    if (end >= b.size()) return std::nullopt;
    auto lead = static_cast<std::uint8_t>(b[end]);
    if (utf8 && lead >= 0xC2 && lead <= 0xDF) {
      if (end + 1 >= b.size()) {
        if (!final) return std::nullopt;
      } else if ((static_cast<std::uint8_t>(b[end + 1]) & 0xC0) == 0x80) {
        ++end;
      }
    }
    ++end;
  }
  return end - at;
}

// The sequence at b, whose parameters begin at b[start] and whose final
// byte is at b[last], read by its row.
Step read_form(std::string_view b, std::size_t last, const KeyForm& form, const Parameters& p,
               bool final, const Charset& charset) {
  std::size_t length = last + 1;
  switch (form.reading) {
    case Reading::modified:
      return done_named(length, form.key, letter_modifiers(form.opener, p) | form.mods);
    case Reading::numbered:
      return done_named(length, form.key, form.mods | modifiers_of(p[1]));
    case Reading::exact:
    case Reading::fixed:
      return done_named(length, form.key, form.mods);
    case Reading::character:
      return done(length, key_event(character_key(static_cast<std::uint8_t>(form.character))));
    case Reading::suffixed: {
      auto named = numbered_form(p[0]);
      if (!named) return done(length, unlisted());
      if ((*named)->reading == Reading::no_key) return done(length, std::nullopt);
      return done_named(length, (*named)->key, (*named)->mods | form.mods | modifiers_of(p[1]));
    }
    case Reading::other_key:
      if (p.values.size() >= 3 && p[2] >= 0)
        return done(length, modified_character(static_cast<char32_t>(p[2]), modifiers_of(p[1])));
      return done(length, unlisted());
    case Reading::kitty_key:
      if (p[0] < 0) return done(length, unlisted());
      return done(length, modified_character(static_cast<char32_t>(p[0]), modifiers_of(p[1])));
    case Reading::linux_f_key: {
      if (length >= b.size()) return final ? done(b.size(), unlisted()) : incomplete();
      char f = b[length];
      if (f >= 'A' && f <= 'E') return done_named(length + 1, static_cast<NamedKey>(f - 'A'), 0);
      return done(length + 1, unlisted());
    }
    case Reading::mouse: {
      // Alone after the time-out it is a key of its own (SCO's F1); cut
      // short, a report is dropped whole.
      if (length == b.size()) return final ? done(length, unlisted()) : incomplete();
      auto rest = mouse_report_length(b, length, final, charset.is_utf8());
      if (!rest) return final ? done(b.size(), std::nullopt) : incomplete();
      return done(length + *rest, std::nullopt);
    }
    case Reading::no_key:
      return done(length, std::nullopt);
    case Reading::attributes: {
      Step s = done(length, std::nullopt);
      s.reply = 'c';
      return s;
    }
  }
  return done(length, unlisted());
}

// A CSI sequence whose parameters begin at b[start] (after ESC [, or the
// CSI character).
Step parse_csi(std::string_view b, std::size_t start, bool final, const Charset& charset) {
  std::size_t i = start;
  while (i < b.size() && i < kLongestSequence && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  if (i == kLongestSequence) return overlong(KeyDecoder::Overlong::csi_parameters);
  std::size_t parameters_end = i;
  bool rxvt_dollar = i < b.size() && b[i] == '$';  // rxvt's Shift form, CSI n $
  if (!rxvt_dollar) {
    while (i < b.size() && i < kLongestSequence && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
    if (i == kLongestSequence) return overlong(KeyDecoder::Overlong::csi_intermediates);
  }
  if (i >= b.size()) return final ? done(b.size(), unlisted()) : incomplete();
  auto last = static_cast<std::uint8_t>(b[i]);
  if (!rxvt_dollar && (last < 0x40 || last > 0x7E)) return done(i, unlisted());
  std::size_t length = i + 1;
  if (!rxvt_dollar && i != parameters_end) return done(length, unlisted());

  Parameters params;
  if (!parse_parameters(b.substr(start, parameters_end - start), params))
    return done(length, unlisted());
  // A key's release, which kitty reports where it is asked to, is no key.
  if (params.event == kReleaseEvent && params.marker == 0) return done(length, std::nullopt);
  const KeyForm* form = find_form(Opener::csi, params.marker, static_cast<char>(last), params);
  if (!form) return done(length, unlisted());
  return read_form(b, i, *form, params, final, charset);
}

// An SS3 sequence: ESC O was at b[0..1].
Step parse_ss3(std::string_view b, bool final, const Charset& charset) {
  std::size_t p = 2, i = p;
  while (i < b.size() && i < kLongestSequence && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  if (i == kLongestSequence) return overlong(KeyDecoder::Overlong::ss3_parameters);
  if (i >= b.size()) return final ? done(b.size(), unlisted()) : incomplete();
  auto last = static_cast<std::uint8_t>(b[i]);
  if (last < 0x40 || last > 0x7E) return done(i, unlisted());
  std::size_t length = i + 1;
  Parameters params;
  if (!parse_parameters(b.substr(p, i - p), params) || params.marker != 0)
    return done(length, unlisted());
  const KeyForm* form = find_form(Opener::ss3, 0, static_cast<char>(last), params);
  if (!form) return done(length, unlisted());
  return read_form(b, i, *form, params, final, charset);
}

constexpr char kBel = 0x07, kCan = 0x18, kSub = 0x1A;
constexpr std::uint8_t kStringTerminator = 0x9C;

// How many continuation bytes a UTF-8 lead byte promises.
int continuation_bytes(std::uint8_t lead) {
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  return 0;
}

// Where a string from the terminal ends in bytes: how many bytes it takes
// up to and including its terminator (BEL, ESC \, ST), or up to an Esc that
// cuts it short and begins a sequence of its own; CAN and SUB cancel it.
// `pending` carries the continuation bytes of a UTF-8 character from one
// call to the next, so that the byte 0x9C inside a character (U+00DC is
// C3 9C) ends nothing; nor does it in a code set that has a character there.
struct StringEnd {
  bool found = false;
  std::size_t length = 0;
  std::size_t terminator = 0;  // of the length: 0 when cancelled or cut short
};
StringEnd string_end(std::string_view bytes, const Charset& charset, int& pending) {
  bool utf8 = charset.is_utf8();
  bool st = utf8 || charset.is_c1_byte(kStringTerminator);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto c = static_cast<std::uint8_t>(bytes[n]);
    if (utf8 && pending > 0 && (c & 0xC0) == 0x80) {
      --pending;
      continue;
    }
    pending = utf8 ? continuation_bytes(c) : 0;
    if (c == kCan || c == kSub) return {true, n + 1, 0};
    if (c == kBel || (st && c == kStringTerminator)) return {true, n + 1, 1};
    if (c == kEsc) {
      if (n + 1 == bytes.size()) return {false, n};  // what follows decides
      if (bytes[n + 1] == '\\') return {true, n + 2, 2};
      return {true, n, 0};
    }
  }
  return {false, bytes.size()};
}

// A string that began at b[0] with an opener of `start` bytes: OSC, DCS,
// SOS, PM or APC. Its bytes are no keys. One that passes kLongestSequence
// bytes is dropped as it comes, to its end; one cut off by a pause in the
// bytes (the escape time-out) is dropped whole.
Step parse_string(std::string_view b, std::size_t start, char opener, bool final,
                  const Charset& charset, int& pending) {
  pending = 0;
  std::size_t limit = kLongestSequence - start;
  // One byte past the limit, to see what follows an Esc there.
  std::string_view body = b.substr(start, limit + 1);
  StringEnd end = string_end(body, charset, pending);
  if (end.found) {
    Step s = done(start + end.length, std::nullopt);
    if (end.terminator > 0) {
      s.reply = opener;
      s.reply_body = body.substr(0, end.length - end.terminator);
    }
    return s;
  }
  if (final) return done(b.size(), std::nullopt);
  if (body.size() <= limit) return incomplete();
  Step s = done(start + end.length, std::nullopt);  // the rest is dropped as it comes
  s.overlong = KeyDecoder::Overlong::string;
  return s;
}

bool string_opener(std::uint8_t second) {
  return second == ']' || second == 'P' || second == 'X' || second == '^' || second == '_';
}

// The 8-bit forms of the string openers, which a terminal may send where
// they cannot be the bytes of a UTF-8 character.
bool eight_bit_string_opener(std::uint8_t byte) {
  return byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F;
}

// The C1 codes 0x80 to 0x9F, which are no typed characters, are a key with
// its eighth bit set: xterm's Alt in its default setup, so that Ctrl+Alt+C
// arrives as U+0083 (raw 0x83 in an 8-bit locale).
InputEvent eighth_bit_alt(std::uint32_t code) {
  return alt_control(static_cast<std::uint8_t>(code - 0x80));
}

// Esc at b[0].
Step decode_escape(std::string_view b, bool final, const Charset& charset, int& pending) {
  if (b.size() == 1) return final ? done(1, named(NamedKey::escape, 0)) : incomplete();
  auto second = static_cast<std::uint8_t>(b[1]);
  if (string_opener(second)) {
    // Alone after the escape time-out it was Alt with that key; with
    // anything after it in the same burst, a string from the terminal.
    if (b.size() == 2) return final ? done(2, key_event(alt_character_key(second))) : incomplete();
    return parse_string(b, 2, static_cast<char>(second), final, charset, pending);
  }
  if (second == '\t') return done_named(2, NamedKey::tab, modifier::shift);  // the Linux console
  if (second == '[' || second == 'O') {
    // A lone ESC [ or ESC O that nothing followed was Alt with that key.
    if (final && b.size() == 2) return done(2, key_event(alt_character_key(second)));
    return second == '[' ? parse_csi(b, 2, final, charset) : parse_ss3(b, final, charset);
  }
  if (second == kEsc) {
    // Esc in front of a sequence adds Alt (rxvt); otherwise it was Esc itself.
    if (b.size() == 2) return final ? done(1, named(NamedKey::escape, 0)) : incomplete();
    if (b[2] == '[' || b[2] == 'O') {
      Step inner = decode_escape(b.substr(1), false, charset, pending);
      if (!inner.complete) return final ? done(1, named(NamedKey::escape, 0)) : incomplete();
      if (inner.key) return done_named(inner.length + 1, *inner.key, inner.mods | modifier::alt);
      Step s = done(inner.length + 1, inner.event ? std::optional(unlisted()) : std::nullopt);
      s.overlong = inner.overlong;
      return s;
    }
    return done(1, named(NamedKey::escape, 0));
  }
  if (second < 0x20 || second == 0x7F) return done(2, alt_control(second));
  if (second < 0x80) return done(2, key_event(alt_character_key(second)));
  if (charset.is_eight_bit()) return done(2, unlisted());
  std::size_t length;
  char32_t cp;
  switch (decode_utf8(b, 1, length, cp)) {
    case Utf8::incomplete:
      return final ? done(b.size(), unlisted()) : incomplete();
    case Utf8::invalid:
      return done(1 + length, unlisted());
    case Utf8::complete:
      break;
  }
  return done(1 + length, unlisted());  // Alt with a character the PC keyboard has no code for
}

constexpr std::uint8_t kCsiCode = 0x9B;

// The C1 codes that begin a sequence (CSI) or a string (DCS, SOS, OSC, PM,
// APC), as the 8-bit forms of ESC [, ESC P, ESC X, ESC ], ESC ^ and ESC _.
bool c1_introducer(std::uint32_t code) {
  return code == kCsiCode || eight_bit_string_opener(static_cast<std::uint8_t>(code));
}

// A C1 introducer of `length` bytes at b[0] (a byte, or a UTF-8
// character): with more bytes behind it in the same burst it begins a
// sequence or a string, taken whole as its 7-bit form would be; alone after
// the escape time-out it is the key with the eighth bit set, Ctrl+Alt and a
// letter (U+0090 the echo key).
Step decode_introducer(std::string_view b, std::size_t length, std::uint32_t code, bool final,
                       const Charset& charset, int& pending) {
  if (b.size() == length) return final ? done(length, eighth_bit_alt(code)) : incomplete();
  if (code == kCsiCode) return parse_csi(b, length, final, charset);
  return parse_string(b, length, static_cast<char>(code - 0x40), final, charset, pending);
}

Step decode_one(std::string_view b, bool final, const Charset& charset, int& pending) {
  auto first = static_cast<std::uint8_t>(b[0]);
  if (first == kEsc) return decode_escape(b, final, charset, pending);
  if (first < 0x80) return done(1, plain_byte(first));
  if (charset.is_c1_byte(first)) {
    if (c1_introducer(first)) return decode_introducer(b, 1, first, final, charset, pending);
    return done(1, eighth_bit_alt(first));
  }
  if (charset.is_utf8() && eight_bit_string_opener(first))
    return parse_string(b, 1, static_cast<char>(first - 0x40), final, charset, pending);
  // The raw byte of CSI, which is no UTF-8: a sequence, or alone nothing.
  if (charset.is_utf8() && first == kCsiCode) {
    if (b.size() == 1) return final ? done(1, std::nullopt) : incomplete();
    return parse_csi(b, 1, final, charset);
  }
  if (charset.is_eight_bit()) {
    auto code = charset.code_of_byte(first);
    return done(1, code ? typed_code(*code) : std::nullopt);
  }
  std::size_t length;
  char32_t cp;
  switch (decode_utf8(b, 0, length, cp)) {
    case Utf8::incomplete:
      return final ? done(b.size(), std::nullopt) : incomplete();
    case Utf8::invalid:
      return done(length, std::nullopt);
    case Utf8::complete:
      break;
  }
  if (c1_introducer(cp)) return decode_introducer(b, length, cp, final, charset, pending);
  if (cp >= 0x80 && cp < 0xA0) return done(length, eighth_bit_alt(cp));
  return done(length, typed_character(cp));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  decode(false);
}

void KeyDecoder::timeout() {
  decode(true);
}

KeyDecoder::Result KeyDecoder::next(InputEvent& event) {
  if (!ready_.empty()) {
    event = ready_.front();
    ready_.pop_front();
    return Result::event;
  }
  return holding() ? Result::need_more : Result::nothing;
}

void KeyDecoder::decode(bool final) {
  std::string_view rest = held_;
  std::size_t used = 0;
  while (used < rest.size()) {
    if (overlong_ != Overlong::none) {
      std::size_t dropped = drop_overlong(rest.substr(used));
      // An Esc at the end of a long string: what follows it decides.
      if (dropped == 0 && overlong_ != Overlong::none) break;
      used += dropped;
      continue;
    }
    Step s = decode_one(rest.substr(used), final, charset_, string_pending_);
    if (!s.complete) break;
    if (s.reply) note_reply(s.reply, s.reply_body);
    if (s.event) {
      // Esc, then Ctrl+C, Ctrl+S or Ctrl+P however long after: the stand-in
      // that Ctrl+Alt with the letter is, for terminals and multiplexers
      // that keep Ctrl+Alt to themselves or drop its Alt.
      InputEvent event = *s.event;
      if (after_escape_ && s.length == 1 && escape_stand_in(rest[used]))
        event = alt_control(static_cast<std::uint8_t>(rest[used]));
      after_escape_ = event == named(NamedKey::escape, 0);
      ready_.push_back(event);
    }
    used += s.length;
    overlong_ = s.overlong;
  }
  held_.erase(0, used);
  if (final) {
    // A pause in the bytes ends a long sequence too, and drops a string whole.
    if (overlong_ == Overlong::string) held_.clear();
    overlong_ = Overlong::none;
  }
}

namespace {

bool all_hex(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most &&
         text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// A colour as a terminal reports it: rgb:R/G/B with one to four hexadecimal
// digits a field, or # and three, six, nine or twelve digits. Anything else
// is not taken, so that no byte of an answer is ever sent back unchecked.
bool is_reported_colour(std::string_view text) {
  if (text.starts_with("rgb:")) {
    text.remove_prefix(4);
    for (int field = 0; field < 3; ++field) {
      std::size_t slash = field < 2 ? text.find('/') : text.size();
      if (slash == std::string_view::npos || !all_hex(text.substr(0, slash), 4)) return false;
      text.remove_prefix(std::min(slash + 1, text.size()));
    }
    return true;
  }
  return text.starts_with('#') && text.size() % 3 == 1 && all_hex(text.substr(1), 12);
}

}  // namespace

// OSC 12;colour is the cursor's colour; DCS 1 $ r Ps SP q the cursor's style
// (older xterms answer 0 $ r for a valid request); DA1's answer ends the wait.
void KeyDecoder::note_reply(char kind, std::string_view body) {
  if (kind == 'c') {
    replies_.settled = true;
  } else if (kind == ']' && body.starts_with("12;") && is_reported_colour(body.substr(3))) {
    replies_.cursor_colour = body.substr(3);
  } else if (kind == 'P' && body.size() >= 6 && (body[0] == '0' || body[0] == '1') &&
             body.substr(1, 2) == "$r" && body.ends_with(" q") &&
             all_hex(body.substr(3, body.size() - 5), 2) &&
             body.substr(3, body.size() - 5).find_first_not_of("0123456789") ==
                 std::string_view::npos) {
    replies_.cursor_style = std::stoi(std::string(body.substr(3, body.size() - 5)));
  }
}

bool colour_is_dark(const std::string& colour) {
  std::string_view text = colour;
  if (!is_reported_colour(text)) return false;
  // Each field as a fraction of its largest value: dark when all three are
  // below a quarter.
  auto dark = [](std::string_view hex) {
    unsigned long value = std::stoul(std::string(hex), nullptr, 16);
    unsigned long largest = (1ul << (4 * hex.size())) - 1;
    return value * 4 < largest;
  };
  if (text[0] == '#') {
    std::size_t n = (text.size() - 1) / 3;
    return dark(text.substr(1, n)) && dark(text.substr(1 + n, n)) &&
           dark(text.substr(1 + 2 * n, n));
  }
  text.remove_prefix(4);
  std::size_t a = text.find('/'), b = text.find('/', a + 1);
  return dark(text.substr(0, a)) && dark(text.substr(a + 1, b - a - 1)) && dark(text.substr(b + 1));
}

std::span<const KeyForm> key_forms() {
  return kKeyForms;
}

InputEvent control_byte_event(std::uint8_t byte) {
  return plain_byte(byte);
}

std::optional<InputEvent> character_event(char32_t cp, unsigned modifiers) {
  return modified_character(cp, modifiers);
}

InputEvent named_key_event(NamedKey key, unsigned modifiers) {
  return named(key, modifiers);
}

// Drops the bytes of an over-long sequence as its parse would take them, up
// to and including its final byte. A byte that cannot belong to it ends it
// and is decoded as usual. Answers the bytes dropped.
std::size_t KeyDecoder::drop_overlong(std::string_view bytes) {
  if (overlong_ == Overlong::string) {
    StringEnd end = string_end(bytes, charset_, string_pending_);
    if (end.found) overlong_ = Overlong::none;
    return end.length;
  }
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    auto c = static_cast<std::uint8_t>(bytes[n]);
    bool parameter = c >= 0x30 && c <= 0x3F, intermediate = c >= 0x20 && c <= 0x2F;
    bool final_byte =
        (c >= 0x40 && c <= 0x7E) || (c == '$' && overlong_ == Overlong::csi_parameters);
    if (parameter && overlong_ != Overlong::csi_intermediates) continue;
    if (intermediate && !final_byte && overlong_ != Overlong::ss3_parameters) {
      overlong_ = Overlong::csi_intermediates;
      continue;
    }
    overlong_ = Overlong::none;
    return final_byte ? n + 1 : n;
  }
  return bytes.size();
}

}  // namespace talvoran
