// Turns the bytes a terminal sends for key presses into the keys of the
// console. Pure: bytes go in with feed(), decoded events come out of next().
// A lone Esc cannot be told from the start of a sequence until a moment has
// passed without more bytes; the reader measures that moment and then calls
// timeout(), which takes what is held as it stands.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/key_source.h"

namespace talvoran {

class KeyDecoder {
 public:
  enum class Result : unsigned char {
    event,      // an event was taken
    nothing,    // nothing is held
    need_more,  // the bytes held may begin a longer sequence: wait, then timeout()
  };

  void feed(std::string_view bytes);
  Result next(InputEvent& event);
  void timeout();
  bool holding() const { return !held_.empty(); }

 private:
  void decode(bool final);

  std::string held_;  // bytes not yet decoded: the start of a sequence
  std::deque<InputEvent> ready_;
};

}  // namespace talvoran
