// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvoran {
namespace {

TEST(CommandLine, OnlyHelpAndVersionAskForAText) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<std::string_view> text;
  } cases[] = {
      {{}, std::nullopt},
      {{"--help"}, kHelpText},
      {{"--version"}, kVersionText},
      {{"x", "--version"}, kVersionText},
      {{"--version", "--help"}, kVersionText},
      {{"--HELP", "-h", "-v", "--help=1", "--vers", "help"}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"talvoran"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);
    EXPECT_EQ(command_line_text(static_cast<int>(argv.size()) - 1, argv.data()), c.text)
        << c.arguments.size();
  }
}

}  // namespace
}  // namespace talvoran
