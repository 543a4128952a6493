// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/posix/stream_input.h"
#include "console/platform/posix/terminal_input.h"

namespace talvoran {
namespace {

// Signals as a test raises them: a pipe to wake the reader and a break flag.
class FakeSignals : public SignalEvents {
 public:
  FakeSignals() { EXPECT_EQ(::pipe(pipe_), 0); }
  ~FakeSignals() override {
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }
  void send_break() {
    break_ = true;
    send_other();
  }
  // A signal that only wakes the reader: a window change, a continue.
  void send_other() { EXPECT_EQ(::write(pipe_[1], "x", 1), 1); }
  int wake_fd() const override { return pipe_[0]; }
  void drain() override {
    char b[16];
    EXPECT_GT(::read(pipe_[0], b, sizeof b), 0);
  }
  bool take_break() override { return break_.exchange(false); }

 private:
  int pipe_[2];
  std::atomic<bool> break_ = false;
};

// A read with no deadline, ended by a break after two seconds if nothing
// else ends it, so that a wait that does not end fails the test rather than
// hanging it.
std::vector<InputEvent> read_with_no_deadline(KeySource& keys, FakeSignals& signals) {
  std::vector<InputEvent> events;
  std::promise<void> done;
  std::thread watchdog([&, ended = done.get_future()] {
    if (ended.wait_for(std::chrono::seconds(2)) != std::future_status::ready) signals.send_break();
  });
  keys.read(events, kNoDeadline, true);
  done.set_value();
  watchdog.join();
  return events;
}

// The input end of a pipe that the test writes keys into.
class InputPipe {
 public:
  InputPipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~InputPipe() {
    ::close(fds_[0]);
    close_writer();
  }
  int fd() const { return fds_[0]; }
  void send(std::string_view bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  // Bytes still unread.
  std::string rest() {
    close_writer();
    std::string out;
    char b[256];
    for (ssize_t n; (n = ::read(fds_[0], b, sizeof b)) > 0;)
      out.append(b, static_cast<std::size_t>(n));
    return out;
  }

 private:
  int fds_[2];
};

InputEvent key(Key k) {
  return {InputEvent::Kind::key, k};
}
const InputEvent kBreak{InputEvent::Kind::break_key, {}};
const InputEvent kEnd{InputEvent::Kind::end_of_input, {}};

TEST(StreamInput, BytesAreCharacterKeysAndTheEndComesOnce) {
  FakeSignals signals;
  InputPipe input;
  StreamInput keys(input.fd(), signals);
  input.send("q\x1b[A\r");
  input.close_writer();
  std::vector<InputEvent> events;
  keys.read(events, 1000, true);
  EXPECT_EQ(events, (std::vector<InputEvent>{key(character_key('q')), key(character_key(27)),
                                             key(character_key('[')), key(character_key('A')),
                                             key(character_key(13))}));
  events.clear();
  keys.read(events, 1000, true);
  EXPECT_EQ(events, std::vector<InputEvent>{kEnd});
  events.clear();
  keys.read(events, 0, true);
  EXPECT_TRUE(events.empty());
}

TEST(StreamInput, ReadsOnlyAsTheConsoleWantsKeys) {
  FakeSignals signals;
  InputPipe input;
  StreamInput keys(input.fd(), signals);
  std::string many(200, 'x');
  input.send(many);
  std::vector<InputEvent> events;
  keys.read(events, 0, false);
  EXPECT_TRUE(events.empty());
  keys.read(events, 1000, true);
  EXPECT_EQ(events.size(), StreamInput::kPipeChunk);
  EXPECT_EQ(input.rest().size(), many.size() - StreamInput::kPipeChunk);
}

// A regular file is read in one large chunk and what the run did not use is
// given back: the offset stands right after the last key used.
TEST(StreamInput, AFileIsReadAheadAndTheUnusedRestGivenBack) {
  FakeSignals signals;
  char name[] = "/tmp/talvoran-input-XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  std::string bytes = "skip" + std::string(300, 'x');
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 4, SEEK_SET);
  {
    StreamInput keys(fd, signals);
    std::vector<InputEvent> events;
    keys.read(events, 0, false);
    EXPECT_TRUE(events.empty());
    keys.read(events, 0, true);
    EXPECT_EQ(events.size(), 300u);
    EXPECT_EQ(keys.offset_after(7), 11);
    keys.give_back_unused(7);
  }
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 11);
  ::close(fd);

  InputPipe pipe;
  EXPECT_EQ(StreamInput(pipe.fd(), signals).offset_after(7), -1);
}

// Past 4 GiB (a sparse file), on 32-bit processors too: still a file, and
// given back to the byte.
TEST(StreamInput, AFilePast4GiBIsGivenBackExactly) {
  FakeSignals signals;
  char name[] = "/tmp/talvoran-input-XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::unlink(name);
  const std::int64_t start = (std::int64_t{1} << 32) + 4;
  std::string bytes(300, 'x');
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(start)),
            static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(::lseek(fd, static_cast<off_t>(start), SEEK_SET), start);
  {
    StreamInput keys(fd, signals);
    std::vector<InputEvent> events;
    keys.read(events, 0, true);
    EXPECT_EQ(events.size(), 300u);
    EXPECT_EQ(keys.offset_after(7), start + 7);
    keys.give_back_unused(7);
  }
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), start + 7);
  ::close(fd);
}

TEST(StreamInput, ASigintIsTheBreakEvenWithoutWantingKeys) {
  FakeSignals signals;
  InputPipe input;
  StreamInput keys(input.fd(), signals);
  signals.send_break();
  std::vector<InputEvent> events;
  keys.read(events, 1000, false);
  EXPECT_EQ(events, std::vector<InputEvent>{kBreak});
}

TEST(TerminalInput, DecodesKeysAndTellsALoneEscByItsTimeout) {
  FakeSignals signals;
  InputPipe input;
  TerminalInput keys(input.fd(), signals, 5);
  std::vector<InputEvent> events;
  input.send("\x1b[1;5D");
  keys.read(events, 1000, true);
  EXPECT_EQ(events, std::vector<InputEvent>{key(named_key(NamedKey::left, modifier::ctrl))});
  events.clear();

  // Esc alone: nothing until the timeout has passed, then Esc.
  input.send("\x1b");
  keys.read(events, 0, true);
  EXPECT_TRUE(events.empty());
  keys.read(events, 1000, true);
  EXPECT_EQ(events, std::vector<InputEvent>{key(character_key(27))});
  events.clear();

  signals.send_break();
  keys.read(events, 1000, true);
  EXPECT_EQ(events, std::vector<InputEvent>{kBreak});
  events.clear();

  input.close_writer();
  keys.read(events, 1000, true);
  EXPECT_EQ(events, std::vector<InputEvent>{kEnd});
}

// A wait with no deadline lasts until something comes: a key, the end of the
// input, or a signal, which ends it without an event for the caller to
// answer (a window change); the escape time-out still tells a lone Esc.
TEST(InputSources, AWaitWithNoDeadlineEndsWithWhatComes) {
  for (bool terminal : {true, false}) {
    FakeSignals signals;
    InputPipe input;
    std::unique_ptr<KeySource> keys;
    if (terminal) {
      keys = std::make_unique<TerminalInput>(input.fd(), signals, 5);
    } else {
      keys = std::make_unique<StreamInput>(input.fd(), signals);
    }
    signals.send_other();
    EXPECT_EQ(read_with_no_deadline(*keys, signals), std::vector<InputEvent>{}) << terminal;
    input.send("a");
    EXPECT_EQ(read_with_no_deadline(*keys, signals),
              std::vector<InputEvent>{key(character_key('a'))})
        << terminal;
    if (terminal) {
      input.send("\x1b");
      EXPECT_EQ(read_with_no_deadline(*keys, signals),
                std::vector<InputEvent>{key(character_key(27))});
    }
    signals.send_break();
    EXPECT_EQ(read_with_no_deadline(*keys, signals), std::vector<InputEvent>{kBreak}) << terminal;
    input.close_writer();
    EXPECT_EQ(read_with_no_deadline(*keys, signals), std::vector<InputEvent>{kEnd}) << terminal;
  }
}

}  // namespace
}  // namespace talvoran
