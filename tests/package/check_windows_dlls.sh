#!/bin/sh
# SPDX-License-Identifier: MIT
# A Windows program of the build loads only Windows' own DLLs: the
# compiler's libraries (its C++ library, its threads, its runtime) are
# linked into it, so that the one .exe runs on a machine that has none.
#   check_windows_dlls.sh OBJDUMP PROGRAM.exe
set -eu
objdump=$1 program=$2
dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "no DLLs read from $program"; exit 1; }
foreign=$(printf '%s\n' "$dlls" |
  grep -v -i -x -E 'kernel32\.dll|msvcrt\.dll|ucrtbase\.dll|api-ms-win-.*\.dll|setupapi\.dll|advapi32\.dll|user32\.dll|ntdll\.dll' || true)
if [ -n "$foreign" ]; then
  printf '%s loads DLLs that are not Windows'"'"' own:\n%s\n' "$program" "$foreign"
  exit 1
fi
echo "$(basename "$program") loads only Windows' DLLs:" $dlls
