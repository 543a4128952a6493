// SPDX-License-Identifier: MIT
#include "console/platform/windows/port_printer.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace talvoran {
namespace {

using State = PrinterPort::State;
using Status = Printer::Status;

// A port that answers its states from a script (the last one stays), takes
// at most `take` bytes a write, and refuses writes while `refuse` is set.
struct FakePort : PrinterPort {
  std::deque<State> states{State::ready};
  std::size_t take = 1000;
  bool refuse = false;
  State refusal = State::failed;
  std::string written;
  int writes = 0;

  State state() override {
    State s = states.front();
    if (states.size() > 1) states.pop_front();
    return s;
  }
  long write(std::string_view bytes, std::chrono::milliseconds) override {
    ++writes;
    if (refuse) return -1;
    std::size_t n = std::min(take, bytes.size());
    written.append(bytes.substr(0, n));
    return static_cast<long>(n);
  }
  State write_failure() const override { return refusal; }
};

// A printer over the fake, which the test keeps a pointer to.
struct Rig {
  FakePort* port = new FakePort;
  int opens = 0;
  PortPrinter printer{[this] {
                        ++opens;
                        return std::unique_ptr<PrinterPort>(port);
                      },
                      std::chrono::milliseconds(100)};
};

TEST(PortPrinter, WritesEveryByteThroughShortWritesAndOpensThePortOnce) {
  Rig rig;
  rig.port->take = 3;
  EXPECT_EQ(rig.printer.write("LAT = 32.28\r\n"), Status::ok);
  EXPECT_EQ(rig.printer.write("LON"), Status::ok);
  EXPECT_EQ(rig.port->written, "LAT = 32.28\r\nLON");
  EXPECT_EQ(rig.opens, 1);
}

TEST(PortPrinter, NoPortIsADeviceIOErrorEveryTime) {
  int opens = 0;
  PortPrinter printer([&] {
    ++opens;
    return std::unique_ptr<PrinterPort>();
  });
  EXPECT_EQ(printer.write("x"), Status::failed);
  EXPECT_EQ(printer.write("x"), Status::failed);
  EXPECT_EQ(opens, 1);
}

TEST(PortPrinter, TheStateBeforeWritingStopsItWithItsError) {
  const std::pair<State, Status> cases[] = {{State::not_ready, Status::not_ready},
                                            {State::write_fault, Status::write_fault},
                                            {State::out_of_paper, Status::out_of_paper},
                                            {State::failed, Status::failed}};
  for (auto [state, status] : cases) {
    Rig rig;
    rig.port->states = {state};
    EXPECT_EQ(rig.printer.write("x"), status);
    EXPECT_EQ(rig.port->writes, 0);
  }
}

TEST(PortPrinter, APortWithoutAStatusRequestIsWrittenAsItIs) {
  Rig rig;
  rig.port->states = {State::unanswered};
  EXPECT_EQ(rig.printer.write("abc"), Status::ok);
  EXPECT_EQ(rig.port->written, "abc");
}

// Paper running out while a line goes is told at the next look.
TEST(PortPrinter, AStateThatChangesDuringTheWritingStopsItThere) {
  Rig rig;
  rig.port->take = 2;
  rig.port->states = {State::ready, State::ready, State::out_of_paper};
  EXPECT_EQ(rig.printer.write("abcdef"), Status::out_of_paper);
  EXPECT_EQ(rig.port->written, "abcd");
}

TEST(PortPrinter, ABusyPrinterIsWaitedForAndThenNotReady) {
  Rig rig;
  rig.port->states = {State::busy, State::busy, State::ready};
  EXPECT_EQ(rig.printer.write("ab"), Status::ok);
  EXPECT_EQ(rig.port->written, "ab");

  Rig stuck;
  stuck.port->states = {State::busy};
  EXPECT_EQ(stuck.printer.write("ab"), Status::not_ready);
  EXPECT_EQ(stuck.port->writes, 0);

  Rig silent;
  silent.port->take = 0;  // the printer takes nothing in the time it is given
  EXPECT_EQ(silent.printer.write("ab"), Status::not_ready);
}

TEST(PortPrinter, ARefusedWriteReportsThePortsStateOrTheRefusal) {
  Rig rig;
  rig.port->refuse = true;
  rig.port->states = {State::ready, State::out_of_paper};
  EXPECT_EQ(rig.printer.write("x"), Status::out_of_paper);

  Rig unanswered;
  unanswered.port->refuse = true;
  unanswered.port->states = {State::unanswered};
  unanswered.port->refusal = State::write_fault;
  EXPECT_EQ(unanswered.printer.write("x"), Status::write_fault);

  Rig plain;
  plain.port->refuse = true;
  plain.port->refusal = State::ready;
  EXPECT_EQ(plain.printer.write("x"), Status::failed);
}

TEST(PrinterPortStates, StatusBitsAndErrorsOfTheDrivers) {
  // A USB printer's byte: paper empty 0x20, selected 0x10, no error 0x08.
  EXPECT_EQ(usb_printer_state(0x18), State::ready);
  EXPECT_EQ(usb_printer_state(0x38), State::out_of_paper);
  EXPECT_EQ(usb_printer_state(0x20), State::out_of_paper);  // also deselected and in error
  EXPECT_EQ(usb_printer_state(0x08), State::not_ready);
  EXPECT_EQ(usb_printer_state(0x10), State::write_fault);
  // The parallel port driver's: selected 0x80 alone is ready.
  EXPECT_EQ(parallel_port_state(0x80), State::ready);
  EXPECT_EQ(parallel_port_state(0x80 | 0x04), State::out_of_paper);
  EXPECT_EQ(parallel_port_state(0x08), State::not_ready);
  EXPECT_EQ(parallel_port_state(0x10), State::not_ready);
  EXPECT_EQ(parallel_port_state(0x20), State::not_ready);
  EXPECT_EQ(parallel_port_state(0x80 | 0x40), State::busy);
  // Refused writes.
  EXPECT_EQ(write_error_state(21), State::not_ready);
  EXPECT_EQ(write_error_state(121), State::not_ready);
  EXPECT_EQ(write_error_state(28), State::out_of_paper);
  EXPECT_EQ(write_error_state(29), State::write_fault);
  EXPECT_EQ(write_error_state(5), State::failed);
}

}  // namespace
}  // namespace talvoran
