// SPDX-License-Identifier: MIT
#include "console/platform/windows/port_printer.h"

#include <algorithm>
#include <thread>

namespace talvoran {
namespace {

using Clock = std::chrono::steady_clock;
using State = PrinterPort::State;

// The pause between two looks at a busy printer.
constexpr std::chrono::milliseconds kLook{20};

// What a state that stops the writing reports; ok for one that does not.
Printer::Status status_of(State s) {
  switch (s) {
    case State::not_ready:
      return Printer::Status::not_ready;
    case State::write_fault:
      return Printer::Status::write_fault;
    case State::out_of_paper:
      return Printer::Status::out_of_paper;
    case State::failed:
      return Printer::Status::failed;
    default:
      return Printer::Status::ok;
  }
}

}  // namespace

State usb_printer_state(std::uint8_t status) {
  if (status & 0x20) return State::out_of_paper;
  if (!(status & 0x10)) return State::not_ready;
  if (!(status & 0x08)) return State::write_fault;
  return State::ready;
}

State parallel_port_state(std::uint32_t status) {
  if (status & 0x04) return State::out_of_paper;
  if (status & (0x08 | 0x10 | 0x20)) return State::not_ready;
  if (status & 0x40) return State::busy;
  return State::ready;
}

State write_error_state(std::uint32_t error) {
  switch (error) {
    case 21:    // ERROR_NOT_READY
    case 121:   // ERROR_SEM_TIMEOUT
    case 1460:  // ERROR_TIMEOUT
      return State::not_ready;
    case 28:  // ERROR_OUT_OF_PAPER
      return State::out_of_paper;
    case 29:  // ERROR_WRITE_FAULT
      return State::write_fault;
    default:
      return State::failed;
  }
}

PortPrinter::PortPrinter(PortOpener open, std::chrono::milliseconds busy_wait)
    : open_(std::move(open)), busy_wait_(busy_wait) {}

Printer::Status PortPrinter::write(std::string_view bytes) {
  if (!tried_) {
    tried_ = true;
    port_ = open_();
  }
  if (!port_) return Status::failed;
  const auto deadline = Clock::now() + busy_wait_;
  for (;;) {
    State state = port_->state();
    if (Status s = status_of(state); s != Status::ok) return s;
    if (bytes.empty()) return Status::ok;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return Status::not_ready;  // still busy
    long n = state == State::busy ? 0 : port_->write(bytes, left);
    if (n == 0) {
      // Busy, or nothing taken in the time: a look again after a pause.
      std::this_thread::sleep_for(std::min(left, kLook));
    } else if (n > 0) {
      bytes.remove_prefix(std::min(static_cast<std::size_t>(n), bytes.size()));
    } else {
      // The port refused the bytes: its state says why, if it can.
      Status s = status_of(port_->state());
      if (s == Status::ok) s = status_of(port_->write_failure());
      return s != Status::ok ? s : Status::failed;
    }
  }
}

}  // namespace talvoran
