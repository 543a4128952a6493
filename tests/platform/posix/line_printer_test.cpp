// SPDX-License-Identifier: MIT
#include "console/platform/posix/line_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "console/line_check.h"
#include "console/output.h"
#include "console/program_end.h"
#include "tests/support/fake_devices.h"

namespace talvoran {
namespace {

using Status = Printer::Status;
using namespace std::chrono_literals;

// A fresh directory for the device paths of one test.
class LinePrinterDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talvoran-printer-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const std::string& p : made_) ::unlink(p.c_str());
    ::rmdir(dir_.c_str());
  }
  std::string path(const std::string& name) {
    made_.push_back(dir_ + "/" + name);
    return made_.back();
  }
  std::string fifo(const std::string& name) {
    std::string p = path(name);
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
    return p;
  }

  std::string dir_;
  std::vector<std::string> made_;
};

// Everything the reading end holds now.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

TEST(LinePrinterStatus, TheStatusByteGivesThePrinterErrors) {
  struct Case {
    int bits;
    Status status;
  } cases[] = {
      {LP_PSELECD | LP_PERRORP, Status::ok},
      {LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, Status::ok},
      {LP_POUTPA | LP_PSELECD | LP_PERRORP, Status::out_of_paper},
      {LP_POUTPA, Status::out_of_paper},  // out of paper also shows off line and in error
      {LP_PERRORP, Status::not_ready},    // not selected: off line
      {0, Status::not_ready},
      {LP_PSELECD, Status::write_fault},  // the error line is active
  };
  for (const Case& c : cases) EXPECT_EQ(line_printer_status(c.bits), c.status) << c.bits;
}

TEST_F(LinePrinterDevice, AFifoInPlaceOfTheDeviceGetsTheBytesAndIsKeptOpen) {
  std::string device = fifo("lp0");
  // Opened at the first write, not before: no reader exists yet.
  LinePrinter printer({path("missing"), device}, 50ms);
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(printer.write("LAT/LON\r\n"), Status::ok);
  ::unlink(device.c_str());  // the device stays open for the run
  EXPECT_EQ(printer.write("\x01\xff"), Status::ok);
  EXPECT_EQ(drain(reader), "LAT/LON\r\n\x01\xff");
  ::close(reader);
}

TEST_F(LinePrinterDevice, NoDeviceOrARefusedOpenIsAnIoError) {
  LinePrinter none({path("usb-lp0"), path("lp0")}, 50ms);
  EXPECT_EQ(none.write("a"), Status::failed);
  LinePrinter no_reader({fifo("lp0")}, 50ms);  // a FIFO opened without blocking needs a reader
  EXPECT_EQ(no_reader.write("a"), Status::failed);
  LinePrinter directory({dir_}, 50ms);
  EXPECT_EQ(directory.write("a"), Status::failed);
}

TEST_F(LinePrinterDevice, ADeviceThatStopsTakingBytesTimesOutAfterTheWait) {
  std::string device = fifo("lp0");
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  LinePrinter printer({device}, 50ms);
  std::string page(1 << 20, 'x');  // far more than the FIFO holds
  EXPECT_EQ(printer.write(page), Status::not_ready);
  std::string taken = drain(reader);
  EXPECT_GT(taken.size(), 0u);
  EXPECT_EQ(taken, std::string(taken.size(), 'x'));
  ::close(reader);
}

// A printer that takes no bytes for a while (the reader of the FIFO starts
// late): the write sleeps until it takes them again, waking a few times at
// most (for a look at the status), not many times a second.
TEST_F(LinePrinterDevice, ADeviceThatTakesNoBytesForAWhileIsWaitedForAsleep) {
  std::string device = fifo("lp0");
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int waits = 0;
  LinePrinter printer({device}, 5s, request_line_printer_status, [&](int fd, int timeout_ms) {
    ++waits;
    return wait_until_writable(fd, timeout_ms);
  });
  std::string page(::fcntl(reader, F_GETPIPE_SZ) + 8192, 'x');  // more than the FIFO holds
  std::string taken;
  std::thread late_reader([&] {
    std::this_thread::sleep_for(400ms);  // a printer busy with something else
    while (taken.size() < page.size()) {
      pollfd p{reader, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      taken += drain(reader);
    }
  });
  auto switches = [] {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  };
  long before = switches();
  EXPECT_EQ(printer.write(page), Status::ok);
  long wakeups = switches() - before;
  late_reader.join();
  EXPECT_EQ(taken, page);
  EXPECT_LE(waits, 5);
  // Under an emulator its own locks (code translated by two threads at once)
  // add switches of the thread; the waits above are the program's alone.
#if !defined(TALVORAN_EMULATED)
  EXPECT_LE(wakeups, 5);
#else
  static_cast<void>(wakeups);
#endif
  ::close(reader);
}

// A driver with no poll of its own (the parallel port's) says it takes bytes
// while its writes cannot go on: its waits become pauses, not a loop that
// spins until the wait is over.
TEST_F(LinePrinterDevice, ADriverWhosePollAlwaysSaysWritableIsWaitedForInPauses) {
  std::string device = fifo("lp0");
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int polls = 0;
  LinePrinter printer({device}, 100ms, request_line_printer_status, [&](int, int) {
    ++polls;
    return true;
  });
  EXPECT_EQ(printer.write(std::string(::fcntl(reader, F_GETPIPE_SZ) + 1, 'x')), Status::not_ready);
  EXPECT_EQ(polls, 1);
  ::close(reader);
}

TEST_F(LinePrinterDevice, AReaderThatGoesAwayIsAnIoError) {
  std::string device = fifo("lp0");
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  LinePrinter printer({device}, 50ms);
  EXPECT_EQ(printer.write("a"), Status::ok);
  ::close(reader);
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);  // as the program does
  EXPECT_EQ(printer.write("b"), Status::failed);
  ::sigaction(SIGPIPE, &saved, nullptr);
}

TEST_F(LinePrinterDevice, AFileInPlaceOfTheDeviceIsWrittenAsItIs) {
  std::string device = path("lp0");
  std::ofstream(device).close();
  {
    LinePrinter printer({device}, 50ms);
    EXPECT_EQ(printer.write("Grid square = EM12OS\r\n"), Status::ok);
  }
  std::ifstream in(device, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Grid square = EM12OS\r\n");
}

// A driver's status request, answered from a script: the status byte for
// each request in turn (the last one repeats), or minus an errno for a
// request that fails with it.
StatusRequest answering(std::vector<int> answers, int* requests) {
  return [answers, requests](int, int* bits) {
    int k = std::min<int>((*requests)++, static_cast<int>(answers.size()) - 1);
    if (answers[k] < 0) {
      errno = -answers[k];
      return -1;
    }
    *bits = answers[k];
    return 0;
  };
}

TEST_F(LinePrinterDevice, TheDriversStatusIsAskedBeforeWritingAndWhenAWriteCannotGoOn) {
  constexpr int ready = LP_PSELECD | LP_PERRORP, no_paper = LP_POUTPA, fault = LP_PSELECD;
  std::string device = fifo("lp0");
  int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  int requests = 0;

  LinePrinter off_line({device}, 50ms, answering({LP_PERRORP}, &requests));
  EXPECT_EQ(off_line.write("a"), Status::not_ready);
  LinePrinter failing({device}, 50ms, answering({-EIO}, &requests));
  EXPECT_EQ(failing.write("a"), Status::failed);
  EXPECT_EQ(drain(reader), "");  // nothing is written to a printer that is not ready

  // No status request at all, as the kernel says it (ENOTTY) or an emulator
  // (ENOSYS): written as it is.
  for (int unknown : {ENOTTY, ENOSYS}) {
    LinePrinter plain({device}, 50ms, answering({-unknown}, &requests));
    EXPECT_EQ(plain.write("a"), Status::ok);
    EXPECT_EQ(drain(reader), "a");
  }

  // Paper running out while the printer is busy is told before the wait ends.
  requests = 0;
  LinePrinter busy({device}, 10s, answering({ready, ready, no_paper}, &requests));
  EXPECT_EQ(busy.write(std::string(1 << 20, 'x')), Status::out_of_paper);
  EXPECT_EQ(requests, 3);
  drain(reader);

  // A write the driver refuses: the status says why.
  requests = 0;
  LinePrinter refused({device}, 50ms, answering({ready, ready, fault}, &requests));
  EXPECT_EQ(refused.write("a"), Status::ok);
  ::close(reader);
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  EXPECT_EQ(refused.write("b"), Status::write_fault);
  ::sigaction(SIGPIPE, &saved, nullptr);
}

// The console's echo through the device: what is printed arrives, and a
// printer that cannot be opened ends the run with its report.
TEST_F(LinePrinterDevice, TheEchoWritesThroughTheDevice) {
  using testing::FakeDisplay;
  using testing::ScriptedKeys;
  using testing::StringSink;
  std::string device = fifo("lp0");
  for (bool reader_there : {true, false}) {
    int reader = reader_there ? ::open(device.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    FakeDisplay display;
    ScriptedKeys keys;
    StringSink output;
    LinePrinter printer({device}, 50ms);
    Console c({display, keys, output, printer});
    c.requests.printer_echo = true;
    keys.idle(15);
    keys.type("k");
    run_to_end(c, [&] {
      line_check(c, {0x30, 2});
      print_text(c, "GRID");
      end_line(c);
      print_text(c, "Grid square");
    });
    if (reader_there) {
      EXPECT_EQ(drain(reader), "GRID\r\nGrid square");
      ::close(reader);
    } else {
      EXPECT_EQ(testing::row_trimmed(display.last, 2),
                "Device I/O error in line No line number in module BREMKO   at address 0030:0002");
    }
  }
}

TEST(LinePrinter, APseudoTerminalInPlaceOfTheDeviceGetsTheBytes) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  LinePrinter printer({name}, 50ms);
  EXPECT_EQ(printer.write("LAT  (DD.MM)? 32.47\r\n"), Status::ok);
  std::string got;
  pollfd p{master, POLLIN, 0};
  while (got.size() < 21 && ::poll(&p, 1, 5000) > 0) {
    char buffer[64];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  EXPECT_EQ(got, "LAT  (DD.MM)? 32.47\r\n");
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace talvoran
