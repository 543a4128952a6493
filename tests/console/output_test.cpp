// SPDX-License-Identifier: MIT
#include "console/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using testing::FakeConsole;

// What a redirected output gets for `bytes` and where the fit rule's column
// then stands, worked out byte by byte.
struct Written {
  std::string bytes;
  int column = 1;
};
Written expected_for(std::string_view bytes, int column) {
  Written w{{}, column};
  for (char ch : bytes) {
    auto code = static_cast<std::uint8_t>(ch);
    if (code == 10 || code == 13) {
      w.bytes += "\r\n";
    } else {
      w.bytes += ch;
    }
    if (code >= 10 && code <= 13) {
      w.column = 1;
    } else if (code == 9) {
      w.column = (w.column - 1) / 8 * 8 + 9;
    } else {
      ++w.column;
    }
  }
  return w;
}

TEST(RedirectedOutput, WritesBytesWithCrLfAndCountsColumnsForTheFitRule) {
  FakeConsole f(true, false);
  Console& c = f.console;
  print_text(c, std::string(60, 'a'));
  print_text(c, std::string(20, 'b'));  // fits: column 81
  print_text(c, "");
  print_text(c, "c");  // does not fit: new line first
  end_line(c);
  print_char(c, 10);
  print_spaces(c, 82);
  print_char(c, 9);
  print_text(c, std::string(72, 'd'));  // tab counted to column 9: fits exactly
  std::string expected =
      std::string(60, 'a') + std::string(20, 'b') + "\r\nc\r\n\r\n  \t" + std::string(72, 'd');
  EXPECT_EQ(f.output.text, expected);
  EXPECT_EQ(c.output_column, 81);
  EXPECT_EQ(c.screen.row, 1);  // the screen is not written
  EXPECT_EQ(c.screen.column, 1);
}

// Every code, at every place in a run of printable text (which is taken
// eight bytes at a time), and texts longer than one piece of the output.
TEST(RedirectedOutput, EachByteGoesOutAsItselfLineEndsAsCrLfAndTheColumnFollows) {
  std::string texts[] = {std::string(700, 'x'), std::string(3000, 'y') + "\r" + "z"};
  for (int code = 0; code < 256; ++code) {
    for (std::size_t before = 0; before < 17; ++before) {
      for (std::size_t after : {0, 1, 2, 3, 5, 7, 8, 9, 16}) {
        std::string text(before, 'a');
        text += static_cast<char>(code);
        text += std::string("bcdefghijklmnopq").substr(0, after);
        FakeConsole f(true, false);
        print_chars(f.console, "12");
        print_chars(f.console, text);
        Written w = expected_for(text, 3);
        ASSERT_EQ(f.output.text, "12" + w.bytes) << "code " << code << " at " << before;
        ASSERT_EQ(f.console.output_column, w.column) << "code " << code << " at " << before;
      }
    }
  }
  for (const std::string& text : texts) {
    FakeConsole f(true, false);
    print_chars(f.console, text);
    Written w = expected_for(text, 1);
    EXPECT_EQ(f.output.text, w.bytes);
    EXPECT_EQ(f.console.output_column, w.column);
  }
}

}  // namespace
}  // namespace talvoran
