// SPDX-License-Identifier: MIT
// The capabilities of TERM read from terminfo, and its parameter language.
#include "console/platform/terminal_capabilities.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace talvoran {

namespace {

// Capability names in terminfo, in the order of TermString.
constexpr const char* kTerminfoNames[] = {
    "civis", "cnorm", "cvvis", "Ss",  "bel",  "rmam", "smam",  "sgr0",  "clear", "cup",
    "cuf",   "cr",    "csr",   "ind", "indn", "ech",  "setaf", "setab", "bold",  "blink",
    "rev",   "smkx",  "rmkx",  "Se",  "Cs",   "Cr",   "ich1",  "ich",   "smir",  "rmir",
};
static_assert(std::size(kTerminfoNames) == static_cast<std::size_t>(TermString::count));

// Drops the padding delays ("$<2>", "$<5*/>") that old entries carry: they
// are meant for tputs, and written as they stand they would show as text.
std::string without_padding(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    std::size_t end = text.find_first_not_of("0123456789.*/", at + 2);
    if (end != std::string::npos && text[end] == '>') {
      text.erase(at, end + 1 - at);
    } else {
      at += 2;
    }
  }
  return text;
}

}  // namespace

}  // namespace talvoran

// terminfo's header defines the long capability names as macros; it comes
// last so that nothing above meets them.
#include <term.h>

namespace talvoran {

std::string TerminalCapabilities::format(TermString s, int p1, int p2) const {
  const std::string& text = get(s);
  if (text.empty()) return {};
  if (text.find('%') == std::string::npos) return text;
  const char* out = tiparm(text.c_str(), p1, p2);
  return out != nullptr ? std::string(out) : std::string();
}

std::string TerminalCapabilities::format_text(TermString s, const char* text) const {
  const std::string& form = get(s);
  if (form.empty()) return {};
  const char* out = tiparm(form.c_str(), text);
  return out != nullptr ? std::string(out) : std::string();
}

namespace {

TerminalCapabilities capabilities_of_term() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    auto caps = fallback_capabilities();
    caps.source = "ECMA-48 fallback: TERM is not set";
    return caps;
  }
  int error = 0;
  if (setupterm(term, 1, &error) != 0) {
    auto caps = fallback_capabilities();
    caps.source = std::string("ECMA-48 fallback: no terminfo entry for ") + term;
    return caps;
  }
  TerminalCapabilities caps;
  for (std::size_t i = 0; i < caps.strings.size(); ++i) {
    char* value = tigetstr(kTerminfoNames[i]);
    if (value != nullptr && value != reinterpret_cast<char*>(-1))
      caps.strings[i] = without_padding(value);
  }
  caps.colours = std::max(tigetnum("colors"), 0);
  caps.back_colour_erase = tigetflag("bce") > 0;
  caps.auto_margins = tigetflag("am") > 0;
  caps.late_wrap = tigetflag("xenl") > 0;
  caps.entry_rows = std::max(tigetnum("lines"), 0);
  caps.entry_columns = std::max(tigetnum("cols"), 0);
  char* title = tigetstr("tsl");
  bool takes_osc = title != nullptr && title != reinterpret_cast<char*>(-1) &&
                   std::string_view(title).starts_with("\x1b]");
  del_curterm(cur_term);
  if (!caps.has(TermString::move_to)) {
    // Screen readers and editors' shell buffers: no control string at all,
    // but the bell and the carriage return that an edited line is written
    // anew after.
    TerminalCapabilities plain;
    plain.get(TermString::ring_bell) = caps.get(TermString::ring_bell);
    plain.get(TermString::to_column_1) = caps.get(TermString::to_column_1);
    plain.addressable = false;
    plain.source = std::string("terminfo entry ") + term + ", which cannot address the cursor";
    return plain;
  }
  // An entry without the cursor's colour whose terminal takes OSC strings
  // (it sets its title with one) gets xterm's: a terminal ignores an OSC it
  // does not know.
  if (!caps.has(TermString::cursor_colour) && takes_osc) {
    caps.get(TermString::cursor_colour) = "\x1b]12;%p1%s\a";
    caps.get(TermString::cursor_colour_reset) = "\x1b]112\a";
  }
  caps.source = std::string("terminfo entry ") + term;
  return caps;
}

}  // namespace

TerminalCapabilities read_terminal_capabilities() {
  TerminalCapabilities caps = capabilities_of_term();
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') caps.colours = 0;
  return caps;
}

}  // namespace talvoran
