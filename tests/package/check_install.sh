#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs a build into a temporary DESTDIR as `cmake --install` does, checks
# that exactly the program, the manual page, the README and NEWS are installed
# where they belong, and runs the installed program through a redirected session.
#   check_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 build=$2 source=$3 version=$4
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { printf 'install: %s\n' "$*"; exit 1; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
DESTDIR=$dest "$cmake" --install "$build" > "$dest/log" 2>&1 || { cat "$dest/log"; fail "cmake --install failed"; }
rm "$dest/log"

root=$dest$prefix
expected="$root/bin/talvoran
$root/share/doc/talvoran/NEWS
$root/share/doc/talvoran/README.md
$root/share/man/man1/talvoran.1"
installed=$(find "$dest" -type f | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files:
$installed
expected:
$expected"

[ -x "$root/bin/talvoran" ] || fail "bin/talvoran is not executable"
for doc in README.md NEWS; do
  cmp -s "$source/$doc" "$root/share/doc/talvoran/$doc" || fail "$doc differs from the source"
done
grep -q "^\.TH TALVORAN 1 [^ ]* \"talvoran $version\"" "$root/share/man/man1/talvoran.1" ||
  fail "the manual page does not carry version $version"
grep -q "$prefix/share/doc/talvoran/README.md" "$root/share/man/man1/talvoran.1" ||
  fail "the manual page does not name the installed README"

status=0
printf 'gem12\r q' | env -i LC_ALL=C.UTF-8 "$root/bin/talvoran" > "$dest/out" 2> "$dest/err" || status=$?
[ "$status" -eq 0 ] || fail "the installed program exited with status $status"
[ ! -s "$dest/err" ] || fail "the installed program wrote to standard error: $(cat "$dest/err")"
for line in 'Grid square = EM12LL      ' 'LAT   (DD.MM) = 32.28 ' 'LON  (DDD.MM) = 97.02 '; do
  grep -q "^$line$(printf '\r')\$" "$dest/out" || fail "no line \"$line\" in the output of the installed program"
done
echo "installed under $prefix: program, manual page and README as expected; the program runs"
