#!/bin/sh
# SPDX-License-Identifier: MIT
# The Windows release zip (packaging/build-windows-zip): the program built
# twice from these sources, in two folders of other names and depths and at
# other times, gives the same program and the same zip byte for byte; it holds talvoran.exe and the texts a Windows
# user reads (README.txt, MANUAL.txt, NEWS.txt, LICENSE.txt), each with CR LF
# line ends and the manual as plain text; every text that --help names is
# there; and the zip's program runs and says the build's version.
#   check_windows_zip.sh CMAKE SOURCE_DIR TOOLCHAIN_FILE PROGRAM EMULATOR...
# PROGRAM runs the test build's program; EMULATOR runs a Windows program.
set -eu
cmake=$1 source=$2 toolchain=$3 program=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf 'windows zip: %s\n' "$*"; exit 1; }
jobs=$(nproc 2> /dev/null || echo 2)

# zip_of BUILD: builds the program there and makes its zip in BUILD/out.
zip_of() {
  { "$cmake" -S "$source" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" && "$cmake" --build "$1" -j "$jobs" --target talvoran; } \
    > "$work/log" 2>&1 || { tail -n 40 "$work/log"; fail "the build in $1 failed"; }
  mkdir "$1/out"
  # Built as make dist-windows builds, at other times: without
  # SOURCE_DATE_EPOCH (the zip takes the commit's date), but for sources
  # that are no commit.
  [ -n "$(sed -n 2p "$1/version")" ] || export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1767225600}
  "$source/packaging/build-windows-zip" "$1" "$1/out" > /dev/null 2> "$work/log" ||
    { cat "$work/log"; fail "packaging/build-windows-zip $1 failed"; }
}
zip_of "$work/a"
zip_of "$work/second/build-here"
one=$(ls "$work/a/out/"*.zip) two=$(ls "$work/second/build-here/out/"*.zip)
version=$(sed -n 1p "$work/a/version")
name=talvoran-$version-windows-x86_64
[ "$(basename "$one")" = "$name.zip" ] || fail "the zip is $(basename "$one"), not $name.zip"
cmp -s "$work/a/talvoran.exe" "$work/second/build-here/talvoran.exe" ||
  fail "two builds give two programs (unstripped)"
cmp -s "$one" "$two" || fail "two builds give two zips: $(unzip -Z -T -l "$one") $(unzip -Z -T -l "$two")"

listed=$(unzip -Z1 "$one" | tr '\n' ' ')
expected="$name/LICENSE.txt $name/MANUAL.txt $name/NEWS.txt $name/README.txt $name/talvoran.exe "
[ "$listed" = "$expected" ] || fail "the zip holds: $listed, not: $expected"
for text in LICENSE.txt MANUAL.txt NEWS.txt README.txt; do
  unzip -p "$one" "$name/$text" > "$work/$text"
  [ -s "$work/$text" ] || fail "$text is empty"
  lf=$(grep -c -v "$(printf '\r')\$" "$work/$text" || true)
  [ "$lf" -eq 0 ] || fail "$text has $lf lines that do not end with CR LF"
done
# The manual as plain text: its sections, no overstrike, no escape sequence.
for section in NAME SYNOPSIS OPTIONS KEYS WINDOWS BUGS; do
  grep -q "^$section$(printf '\r')\$" "$work/MANUAL.txt" || fail "MANUAL.txt has no section $section"
done
! grep -q "$(printf '[\b\033]')" "$work/MANUAL.txt" || fail "MANUAL.txt has backspaces or escape sequences"
grep -q "^Talvoran $version for Windows" "$work/README.txt" || fail "README.txt does not name version $version"

# What --help sends a Windows user to read is in the zip.
named=$("$program" --help | grep -o '[A-Za-z]*\.txt' | LC_ALL=C sort -u)
[ -n "$named" ] || fail "talvoran --help names no text of the zip"
for text in $named; do
  printf '%s\n' "$listed" | grep -q "$name/$text " || fail "--help names $text, which the zip does not hold"
done

unzip -q "$one" -d "$work/unpacked"
shown=$("$@" "$work/unpacked/$name/talvoran.exe" --version | tr -d '\r' | head -n 1)
[ "$shown" = "talvoran $version" ] || fail "the zip's talvoran.exe says \"$shown\", not \"talvoran $version\""
echo "windows zip: $name.zip the same from two builds, with talvoran.exe and" $named "LICENSE.txt in CR LF"
