// SPDX-License-Identifier: MIT
#include "console/platform/stdout_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvoran {
namespace {

// The writes the sink makes, each as one string; a write fails with
// `error` once `fail` is set.
struct Writes {
  std::vector<std::string> made;
  bool fail = false;
  int error = 0;
  // The returned function holds a pointer to this object, so the object must stay in place and
  // outlive the sink.
  StdoutSink::Writer writer() {
    return [this](std::string_view bytes) {
      // Recorded before the result is chosen, so a failed attempt is listed too.
      made.emplace_back(bytes);
      return fail ? error : 0;
    };
  }
};

TEST(StdoutSink, WritesWhenFlushedAndWheneverItHolds64KB) {
  Writes writes;
  StdoutSink sink(writes.writer());
  sink.write(std::string(StdoutSink::kBufferSize - 1, 'a'));
  EXPECT_TRUE(writes.made.empty());
  // One byte was still free: "b" fills the buffer and sets off the write, and "c" stays behind for
  // the flush.
  sink.write("bc");
  ASSERT_EQ(writes.made.size(), 1u);
  EXPECT_EQ(writes.made[0], std::string(StdoutSink::kBufferSize - 1, 'a') + "b");
  sink.flush();
  // With nothing held, a second flush must not make an empty write.
  sink.flush();
  ASSERT_EQ(writes.made.size(), 2u);
  EXPECT_EQ(writes.made[1], "c");
}

TEST(StdoutSink, AFailedWriteIsReportedOnceWithItsErrorAndTheRestDropped) {
  Writes writes;
  writes.fail = true;
  writes.error = 28;
  std::vector<int> errors;
  {
    StdoutSink sink(writes.writer(), [&](int error) { errors.push_back(error); });
    sink.write("x");
    sink.flush();
    sink.write("y");
    sink.flush();
  }
  // Checked after the sink's scope has closed, so a second report or write from its destructor
  // would show here too.
  EXPECT_EQ(errors, std::vector<int>{28});
  EXPECT_EQ(writes.made, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace talvoran
