#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs a build into a temporary DESTDIR as `cmake --install` does, checks
# that exactly the program, the manual page, the README and NEWS are installed
# where they belong, and runs the installed program through a redirected
# session. Then the target uninstall, with the same DESTDIR, must remove
# exactly those: the files of others there stay, and so does a second install
# below another DESTDIR. The install with --strip (make install-strip)
# gives the same files with a program stripped of its debug information.
#   check_install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 build=$2 source=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf 'install: %s\n' "$*"; exit 1; }
files() { (cd "$1" && find . ! -type d | LC_ALL=C sort); }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
dest=$work/dest other=$work/other
# Files of others, where the program's go too.
mkdir -p "$dest$prefix/bin" "$dest$prefix/share/doc/another"
echo other > "$dest$prefix/bin/another"
echo other > "$dest$prefix/share/doc/another/README"
theirs=$(files "$dest")
for d in "$dest" "$other"; do
  DESTDIR=$d "$cmake" --install "$build" > "$work/log" 2>&1 || { cat "$work/log"; fail "cmake --install failed"; }
done

root=$dest$prefix
expected=$(printf '.%s\n' "$prefix/bin/talvoran" "$prefix/share/doc/talvoran/NEWS" \
  "$prefix/share/doc/talvoran/README.md" "$prefix/share/man/man1/talvoran.1")
installed=$(files "$other")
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
# Every path of the install that the manual page names is there.
named=$(grep -o "$prefix/[A-Za-z0-9_./+-]*[A-Za-z0-9_]" "$root/share/man/man1/talvoran.1" | LC_ALL=C sort -u)
printf '%s\n' "$named" | grep -qx "$prefix/share/doc/talvoran/README.md" ||
  fail "the manual page does not name the installed README"
for path in $named; do
  [ -e "$dest$path" ] || fail "the manual page names $path, which the install does not hold"
done

status=0
printf 'gem12\r q' | env -i LC_ALL=C.UTF-8 "$root/bin/talvoran" > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the installed program exited with status $status"
[ ! -s "$work/err" ] || fail "the installed program wrote to standard error: $(cat "$work/err")"
for line in 'Grid square = EM12LL      ' 'LAT   (DD.MM) = 32.28 ' 'LON  (DDD.MM) = 97.02 '; do
  grep -q "^$line$(printf '\r')\$" "$work/out" || fail "no line \"$line\" in the output of the installed program"
done

# The stripped install (make install-strip): the same files, the program
# without its symbols and debug information.
stripped=$work/stripped
DESTDIR=$stripped "$cmake" --install "$build" --strip > "$work/log" 2>&1 ||
  { cat "$work/log"; fail "cmake --install --strip failed"; }
[ "$(files "$stripped")" = "$expected" ] || fail "the stripped install puts in place: $(files "$stripped")"
if command -v readelf > /dev/null 2>&1 && readelf -h "$root/bin/talvoran" > /dev/null 2>&1; then
  readelf -SW "$root/bin/talvoran" | grep -q ' \.symtab ' || fail "the plain install's program has no symbols"
  ! readelf -SW "$stripped$prefix/bin/talvoran" | grep -q -E ' \.(debug_[a-z]+|symtab) ' ||
    fail "the stripped install's program keeps its symbols or debug information"
  printf 'gem12\r q' | "$stripped$prefix/bin/talvoran" | grep -q '^Grid square = EM12LL' ||
    fail "the stripped program does not run"
fi

# Twice: the second finds nothing left to remove, and that is no failure.
for round in 1 2; do
  DESTDIR=$dest "$cmake" --build "$build" --target uninstall > "$work/log" 2>&1 ||
    { cat "$work/log"; fail "uninstall failed (round $round)"; }
done
left=$(files "$dest")
[ "$left" = "$theirs" ] || fail "after uninstall:
$left
expected only:
$theirs"
[ ! -e "$root/share/doc/talvoran" ] || fail "uninstall left share/doc/talvoran"
[ "$(files "$other")" = "$expected" ] || fail "uninstall changed the install below another DESTDIR"
echo "installed under $prefix: program, manual page, README and NEWS as expected; the program runs;" \
  "uninstall removes them and nothing else"
