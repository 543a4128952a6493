// SPDX-License-Identifier: MIT
// The real printer ports: a USB printer class device found through its
// device interface, and the parallel port LPT1. Both are opened for
// overlapped writes, so that a write and a status request can be waited for
// a bounded time.
#include <vector>

#include "console/platform/windows/port_printer.h"
#include "console/platform/windows/win32.h"

// The device interface functions; after windows.h.
#include <setupapi.h>
#include <winioctl.h>

namespace talvoran {
namespace {

using State = PrinterPort::State;

// The device interface of USB printer class devices (usbprint), and the
// status requests of the two drivers.
const GUID kUsbPrinterInterface = {
    0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};
constexpr DWORD kUsbGetPortStatus =
    CTL_CODE(FILE_DEVICE_UNKNOWN, 12, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kParallelQueryInformation =
    CTL_CODE(FILE_DEVICE_PARALLEL_PORT, 1, METHOD_BUFFERED, FILE_ANY_ACCESS);

// A status request that answers within a second, or not at all.
constexpr DWORD kAskWaitMs = 1000;

class DevicePort : public PrinterPort {
 public:
  enum class Kind : unsigned char { usb, parallel };

  DevicePort(HANDLE device, Kind kind)
      : device_(device), kind_(kind), done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~DevicePort() override {
    ::CloseHandle(device_);
    if (done_) ::CloseHandle(done_);
  }
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  State state() override {
    if (!answers_) return State::unanswered;
    unsigned char status[4] = {};
    DWORD code = kind_ == Kind::usb ? kUsbGetPortStatus : kParallelQueryInformation;
    DWORD got = 0;
    DWORD error = ask(code, status, kind_ == Kind::usb ? 1 : sizeof status, &got);
    if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
        error == ERROR_INVALID_PARAMETER) {
      // Not a printer driver's port (LPT1 redirected to a share, say):
      // written as it is.
      answers_ = false;
      return State::unanswered;
    }
    if (error != ERROR_SUCCESS || got == 0) return State::failed;
    return kind_ == Kind::usb ? usb_printer_state(status[0]) : parallel_port_state(status[0]);
  }

  long write(std::string_view bytes, std::chrono::milliseconds wait) override {
    OVERLAPPED pending{};
    pending.hEvent = done_;
    ::ResetEvent(done_);
    auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 16));
    DWORD written = 0;
    if (!::WriteFile(device_, bytes.data(), size, nullptr, &pending) &&
        ::GetLastError() != ERROR_IO_PENDING) {
      error_ = ::GetLastError();
      return -1;
    }
    if (::WaitForSingleObject(done_, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0)
      ::CancelIoEx(device_, &pending);  // what the printer took by then stays written
    if (!::GetOverlappedResult(device_, &pending, &written, TRUE) &&
        ::GetLastError() != ERROR_OPERATION_ABORTED) {
      error_ = ::GetLastError();
      return -1;
    }
    return static_cast<long>(written);
  }

  State write_failure() const override { return write_error_state(error_); }

 private:
  // A status request, waited for kAskWaitMs at most: the system's error.
  DWORD ask(DWORD code, void* out, DWORD size, DWORD* got) {
    OVERLAPPED pending{};
    pending.hEvent = done_;
    ::ResetEvent(done_);
    if (!::DeviceIoControl(device_, code, nullptr, 0, out, size, nullptr, &pending) &&
        ::GetLastError() != ERROR_IO_PENDING)
      return ::GetLastError();
    if (::WaitForSingleObject(done_, kAskWaitMs) != WAIT_OBJECT_0) ::CancelIoEx(device_, &pending);
    if (!::GetOverlappedResult(device_, &pending, got, TRUE)) return ::GetLastError();
    return ERROR_SUCCESS;
  }

  HANDLE device_;
  Kind kind_;
  HANDLE done_;
  bool answers_ = true;
  DWORD error_ = ERROR_SUCCESS;
};

HANDLE open_device(const wchar_t* path) {
  return ::CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

// The path of the first USB printer class device there is; empty when none.
std::vector<wchar_t> first_usb_printer() {
  std::vector<wchar_t> path;
  HDEVINFO set = ::SetupDiGetClassDevsW(&kUsbPrinterInterface, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return path;
  SP_DEVICE_INTERFACE_DATA device{};
  device.cbSize = sizeof device;
  if (::SetupDiEnumDeviceInterfaces(set, nullptr, &kUsbPrinterInterface, 0, &device)) {
    DWORD size = 0;
    ::SetupDiGetDeviceInterfaceDetailW(set, &device, nullptr, 0, &size, nullptr);
    std::vector<unsigned char> buffer(
        std::max<DWORD>(size, sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (::SetupDiGetDeviceInterfaceDetailW(set, &device, detail, static_cast<DWORD>(buffer.size()),
                                           nullptr, nullptr)) {
      for (const wchar_t* p = detail->DevicePath; *p; ++p) path.push_back(*p);
      path.push_back(L'\0');
    }
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return path;
}

}  // namespace

std::unique_ptr<PrinterPort> open_printer_port() {
  // The first of the two that exists; one that exists and cannot be opened
  // is no printer, as a device the user may not write on Linux.
  std::vector<wchar_t> usb = first_usb_printer();
  HANDLE device = open_device(usb.empty() ? L"\\\\.\\LPT1" : usb.data());
  if (device == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<DevicePort>(
      device, usb.empty() ? DevicePort::Kind::parallel : DevicePort::Kind::usb);
}

}  // namespace talvoran
