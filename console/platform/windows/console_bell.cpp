// SPDX-License-Identifier: MIT
#include "console/platform/windows/console_bell.h"

#include <string>

#include "console/platform/windows/handle_io.h"

namespace talvoran {

ConsoleBell::ConsoleBell()
    : console_(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr)) {}

ConsoleBell::~ConsoleBell() {
  if (console_ != INVALID_HANDLE_VALUE) ::CloseHandle(console_);
}

void ConsoleBell::update(const ScreenState& screen) {
  std::string out;
  for (; bells_ != screen.bells; ++bells_) out += '\a';
  if (console_ != INVALID_HANDLE_VALUE && !out.empty()) write_all(console_, out);
}

}  // namespace talvoran
