// SPDX-License-Identifier: MIT
// The capabilities of the Windows console: the ECMA-48 set, which its
// virtual-terminal processing understands (there is no terminfo to read),
// and the part of terminfo's parameter language that the set uses.
#include "console/platform/terminal_capabilities.h"

#include <cstdlib>
#include <string>

#include "console/platform/windows/console_capabilities.h"

namespace talvoran {

// %i adds one to both parameters, %p1 and %p2 push one, %d pops and writes
// it in decimal, %% is a percent sign. A string with any other form is one
// this console has no use for: empty, as a missing capability.
std::string TerminalCapabilities::format(TermString s, int p1, int p2) const {
  const std::string& text = get(s);
  if (text.find('%') == std::string::npos) return text;
  int params[2] = {p1, p2};
  int stack[4];
  int depth = 0;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    char form = ++i < text.size() ? text[i] : '\0';
    if (form == '%') {
      out += '%';
    } else if (form == 'i') {
      ++params[0];
      ++params[1];
    } else if (form == 'p' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2') &&
               depth < 4) {
      stack[depth++] = params[text[++i] - '1'];
    } else if (form == 'd' && depth > 0) {
      out += std::to_string(stack[--depth]);
    } else {
      return {};
    }
  }
  return out;
}

// %p1%s is the text; any other form, as in format.
std::string TerminalCapabilities::format_text(TermString s, const char* text) const {
  const std::string& form = get(s);
  std::string out;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form.compare(i, 5, "%p1%s") == 0) {
      out += text;
      i += 4;
    } else if (form.compare(i, 2, "%%") == 0) {
      out += '%';
      ++i;
    } else if (form[i] == '%') {
      return {};
    } else {
      out += form[i];
    }
  }
  return out;
}

// NO_COLOR set to anything but the empty text asks for no colour.
TerminalCapabilities read_terminal_capabilities() {
  TerminalCapabilities caps = console_capabilities();
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') caps.colours = 0;
  return caps;
}

}  // namespace talvoran
