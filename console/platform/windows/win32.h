// SPDX-License-Identifier: MIT
// The Windows API, without the macros min and max that would stand in the
// standard library's way, and without the parts the console never uses.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
