// SPDX-License-Identifier: MIT
// Random keys through the console model with the fake devices, standard
// input and output each the console or redirected as the first byte says:
// prompted lines are read one after another until the keys run out. Every
// line is at most 255 bytes and holds no byte 0, the cursor never leaves
// the grid, no wait goes on after the keys have ended, and the run ends
// through its end sequence with status 0.
//
// Script bytes: a byte below 0xF8 is typed; 0xF8 c is the special key c;
// 0xF9 a wait with no key; 0xFA the break key; 0xFB the pause key; 0xFC a
// key without a code; 0xFD the echo key; 0xFE c types c; 0xFF starts or
// ends a burst of keys that arrive together.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/line_input.h"
#include "console/program_end.h"
#include "tests/support/fake_devices.h"

using namespace talvoran;
using talvoran::testing::FakePrinter;
using talvoran::testing::ScriptedKeys;
using talvoran::testing::StringSink;

namespace {

void check(const ScreenState& s) {
  if (s.row < 1 || s.row > kScreenHeight || s.column < 1 || s.column > kScreenWidth + 1)
    std::abort();
}

class CheckingDisplay : public Display {
 public:
  void update(const ScreenState& s) override { check(s); }
  void finish(const ScreenState& s) override {
    check(s);
    finished = true;
  }
  bool finished = false;
};

void add_script(ScriptedKeys& keys, const std::uint8_t* data, std::size_t size) {
  bool burst = false;
  auto add = [&](InputEvent e) {
    if (burst && !keys.batches.empty() && !keys.batches.back().empty()) {
      keys.batches.back().push_back(e);
    } else {
      keys.events({e});
    }
  };
  for (std::size_t i = 0; i < size; ++i) {
    std::uint8_t b = data[i];
    bool has_next = i + 1 < size;
    switch (b) {
      case 0xF8:
        if (has_next) add(ScriptedKeys::key({Key::Kind::special, data[++i]}));
        break;
      case 0xF9:
        keys.idle();
        break;
      case 0xFA:
        add({InputEvent::Kind::break_key, {}});
        break;
      case 0xFB:
        add({InputEvent::Kind::pause_key, {}});
        break;
      case 0xFC:
        add(ScriptedKeys::key(Key{}));
        break;
      case 0xFD:
        add(ScriptedKeys::key({Key::Kind::special, kPrintScreenCode}));
        break;
      case 0xFE:
        if (has_next) add(ScriptedKeys::key(character_key(data[++i])));
        break;
      case 0xFF:
        burst = !burst;
        if (burst) keys.idle();
        break;
      default:
        add(ScriptedKeys::key(character_key(b)));
        break;
    }
  }
  // A burst left open must not stand for a wait.
  if (!keys.batches.empty() && keys.batches.back().empty()) {
    keys.batches.pop_back();
    keys.delays.pop_back();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CheckingDisplay display;
  ScriptedKeys keys;
  StringSink output;
  FakePrinter printer;
  Console c({display, keys, output, printer}, data[0] & 1, data[0] & 2);
  add_script(keys, data + 1, size - 1);
  keys.ends = true;
  int status = 1;
  try {
    status = run_to_end(c, [&] {
      for (;;) {
        std::string text = input_text(c, "Grid square");
        if (text.size() > 255 || text.find('\0') != std::string::npos) std::abort();
        input_number(c, "LAT  (DD.MM)");
      }
    });
  } catch (const std::runtime_error&) {
    std::abort();  // the program kept waiting after the keys had ended
  }
  if (status != 0 || (c.output_is_console && !display.finished)) std::abort();
  return 0;
}
