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

struct TildeKey {
  int code;
  NamedKey key;
  unsigned mods;
};

// CSI n ~ of VT220, xterm, the Linux console and rxvt. 25-34 are F13-F20,
// which the Linux console and rxvt send for Shift+F3 to Shift+F10 (their
// Shift+F1 and Shift+F2 send 23 and 24, and so look like F11 and F12).
constexpr TildeKey kTildeKeys[] = {
    {1, NamedKey::home, 0},  // Find on a VT220; Home on the Linux console
    {2, NamedKey::insert, 0},
    {3, NamedKey::del, 0},
    {4, NamedKey::end, 0},  // Select on a VT220; End on the Linux console
    {5, NamedKey::page_up, 0},
    {6, NamedKey::page_down, 0},
    {7, NamedKey::home, 0},  // rxvt
    {8, NamedKey::end, 0},   // rxvt
    {11, NamedKey::f1, 0},
    {12, NamedKey::f2, 0},
    {13, NamedKey::f3, 0},
    {14, NamedKey::f4, 0},
    {15, NamedKey::f5, 0},
    {17, NamedKey::f6, 0},
    {18, NamedKey::f7, 0},
    {19, NamedKey::f8, 0},
    {20, NamedKey::f9, 0},
    {21, NamedKey::f10, 0},
    {23, NamedKey::f11, 0},
    {24, NamedKey::f12, 0},
    {25, NamedKey::f3, modifier::shift},
    {26, NamedKey::f4, modifier::shift},
    {28, NamedKey::f5, modifier::shift},
    {29, NamedKey::f6, modifier::shift},
    {31, NamedKey::f7, modifier::shift},
    {32, NamedKey::f8, modifier::shift},
    {33, NamedKey::f9, modifier::shift},
    {34, NamedKey::f10, modifier::shift},
};

// Final letters shared by the CSI and SS3 forms.
std::optional<NamedKey> letter_key(char final) {
  switch (final) {
    case 'A':
      return NamedKey::up;
    case 'B':
      return NamedKey::down;
    case 'C':
      return NamedKey::right;
    case 'D':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'P':
      return NamedKey::f1;
    case 'Q':
      return NamedKey::f2;
    case 'R':
      return NamedKey::f3;
    case 'S':
      return NamedKey::f4;
    default:
      return std::nullopt;
  }
}

// rxvt's cursor keys with Shift (CSI a-d) and Ctrl (SS3 a-d).
std::optional<NamedKey> rxvt_arrow(char final) {
  if (final < 'a' || final > 'd') return std::nullopt;
  return letter_key(static_cast<char>(final - 'a' + 'A'));
}

// Numeric parameters separated by ';' (a missing one is -1); only the first
// part of a parameter with ':' sub-parameters counts.
bool parse_parameters(std::string_view text, std::vector<int>& out) {
  if (!text.empty() && text[0] >= '<') return false;  // private forms: not keys
  int value = -1;
  bool in_sub = false;
  for (char c : text) {
    if (c == ';') {
      out.push_back(value);
      value = -1;
      in_sub = false;
    } else if (c == ':') {
      in_sub = true;
    } else if (c >= '0' && c <= '9') {
      if (!in_sub) value = value < 0 ? c - '0' : std::min(value * 10 + (c - '0'), 1 << 24);
    } else {
      return false;
    }
  }
  out.push_back(value);
  return true;
}

int parameter(const std::vector<int>& p, std::size_t i) {
  return i < p.size() ? p[i] : -1;
}

// The modifiers of a letter form: CSI 1;m X, or the older CSI m X.
unsigned letter_modifiers(const std::vector<int>& p) {
  if (p.size() >= 2) return modifiers_of(p[1]);
  return modifiers_of(p[0]);
}

// ESC [ was at b[0..1]; p = 2.
Step parse_csi(std::string_view b, bool final) {
  std::size_t p = 2;
  if (p < b.size() && b[p] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (p + 1 >= b.size()) return final ? done(b.size(), unlisted()) : incomplete();
    char f = b[p + 1];
    if (f >= 'A' && f <= 'E') return done_named(p + 2, static_cast<NamedKey>(f - 'A'), 0);
    return done(p + 2, unlisted());
  }
  std::size_t i = p;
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
  char final_byte = static_cast<char>(last);
  if (!rxvt_dollar && i != parameters_end) return done(length, unlisted());

  std::vector<int> params;
  if (!parse_parameters(b.substr(p, parameters_end - p), params)) return done(length, unlisted());

  unsigned suffix_mods = 0;
  switch (final_byte) {
    case '$':
      suffix_mods = modifier::shift;
      break;
    case '^':
      suffix_mods = modifier::ctrl;
      break;
    case '@':
      suffix_mods = modifier::ctrl | modifier::shift;
      break;
    default:
      break;
  }
  bool tilde_form = final_byte == '~' || final_byte == '$' || final_byte == '^' ||
                    (final_byte == '@' && params[0] >= 0);
  if (tilde_form) {
    int code = params[0];
    unsigned mods = suffix_mods | modifiers_of(parameter(params, 1));
    if (code == 27 && final_byte == '~' && params.size() >= 3 && params[2] >= 0)
      return done(length, modified_character(static_cast<char32_t>(params[2]), mods));
    if (code == 200 || code == 201) return done(length, std::nullopt);  // paste brackets
    for (const auto& k : kTildeKeys)
      if (k.code == code) return done_named(length, k.key, k.mods | mods);
    return done(length, unlisted());
  }
  bool bare = params.size() == 1 && params[0] < 0;
  if (bare && final_byte == 'P') return done_named(length, NamedKey::del, 0);     // st, aixterm
  if (bare && final_byte == 'L') return done_named(length, NamedKey::insert, 0);  // ansi
  if (bare && final_byte == 'J') return done_named(length, NamedKey::end, modifier::ctrl);  // st
  if (final_byte == 'h' && params.size() == 1 && params[0] == 4)
    return done_named(length, NamedKey::insert, 0);  // st
  if (final_byte == 'u' && params[0] >= 0)
    return done(length, modified_character(static_cast<char32_t>(params[0]),
                                           modifiers_of(parameter(params, 1))));
  if (auto key = letter_key(final_byte)) return done_named(length, *key, letter_modifiers(params));
  if (auto key = rxvt_arrow(final_byte)) return done_named(length, *key, modifier::shift);
  if (final_byte == 'Z')
    return done_named(length, NamedKey::tab, letter_modifiers(params) | modifier::shift);
  if (final_byte == 'I' || final_byte == 'O') return done(length, std::nullopt);  // focus reports
  return done(length, unlisted());
}

// ESC O was at b[0..1]: cursor and function keys in application mode, the
// keypad, and rxvt's Ctrl+arrows; older terminals put a modifier first.
Step parse_ss3(std::string_view b, bool final) {
  std::size_t p = 2, i = p;
  while (i < b.size() && i < kLongestSequence && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  if (i == kLongestSequence) return overlong(KeyDecoder::Overlong::ss3_parameters);
  if (i >= b.size()) return final ? done(b.size(), unlisted()) : incomplete();
  auto last = static_cast<std::uint8_t>(b[i]);
  if (last < 0x40 || last > 0x7E) return done(i, unlisted());
  std::size_t length = i + 1;
  char final_byte = static_cast<char>(last);
  std::vector<int> params;
  if (!parse_parameters(b.substr(p, i - p), params)) return done(length, unlisted());
  unsigned mods = modifiers_of(params.back());
  if (auto key = letter_key(final_byte)) return done_named(length, *key, mods);
  if (auto key = rxvt_arrow(final_byte)) return done_named(length, *key, modifier::ctrl);
  if (final_byte == 'M') return done_named(length, NamedKey::enter, mods);
  static constexpr std::string_view kKeypad = "*+,-./0123456789";  // SS3 j to y
  if (final_byte >= 'j' && final_byte <= 'y')
    return done(length,
                key_event(character_key(static_cast<std::uint8_t>(kKeypad[final_byte - 'j']))));
  if (final_byte == 'X') return done(length, key_event(character_key('=')));
  return done(length, unlisted());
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
    if (c == kBel || c == kCan || c == kSub || (st && c == kStringTerminator)) return {true, n + 1};
    if (c == kEsc) {
      if (n + 1 == bytes.size()) return {false, n};  // what follows decides
      return {true, bytes[n + 1] == '\\' ? n + 2 : n};
    }
  }
  return {false, bytes.size()};
}

// A string that began at b[0] with an opener of `start` bytes: OSC, DCS,
// SOS, PM or APC. Its bytes are no keys. One that passes kLongestSequence
// bytes is dropped as it comes, to its end; one cut off by a pause in the
// bytes (the escape time-out) is dropped whole.
Step parse_string(std::string_view b, std::size_t start, bool final, const Charset& charset,
                  int& pending) {
  pending = 0;
  std::size_t limit = kLongestSequence - start;
  // One byte past the limit, to see what follows an Esc there.
  std::string_view body = b.substr(start, limit + 1);
  StringEnd end = string_end(body, charset, pending);
  if (end.found) return done(start + end.length, std::nullopt);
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
    return parse_string(b, 2, final, charset, pending);
  }
  if (second == '\t') return done_named(2, NamedKey::tab, modifier::shift);  // the Linux console
  if (second == '[' || second == 'O') {
    // A lone ESC [ or ESC O that nothing followed was Alt with that key.
    if (final && b.size() == 2) return done(2, key_event(alt_character_key(second)));
    return second == '[' ? parse_csi(b, final) : parse_ss3(b, final);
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

Step decode_one(std::string_view b, bool final, const Charset& charset, int& pending) {
  auto first = static_cast<std::uint8_t>(b[0]);
  if (first == kEsc) return decode_escape(b, final, charset, pending);
  if (first < 0x80) return done(1, plain_byte(first));
  if (charset.is_c1_byte(first)) return done(1, eighth_bit_alt(first));
  if (charset.is_utf8() && eight_bit_string_opener(first))
    return parse_string(b, 1, final, charset, pending);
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
    if (s.event) ready_.push_back(*s.event);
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
