#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian package into an empty root of its own with dpkg
# (--root: the system's own packages are not touched), checks the files it
# puts in place, that every path of the package a shipped document names
# (the manual page, the changelog, the README, NEWS) is one of them, and runs
# the program from there, which must say VERSION (the tarball's); then purges
# it: nothing of it may be left behind. Without root, through fakeroot.
#   check_deb.sh DEB VERSION
set -eu
deb=$1 program_version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { printf 'deb: %s\n' "$*"; exit 1; }
as_root=""
if [ "$(id -u)" != 0 ]; then
  command -v fakeroot > /dev/null 2>&1 || fail "installing the package needs root, or fakeroot"
  as_root=fakeroot
fi
files() { (cd "$root" && find . ! -path './var/lib/dpkg*' ! -type d | LC_ALL=C sort); }

version=$(dpkg-deb -f "$deb" Version)
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
# The libraries it depends on are the system's, not this root's.
$as_root dpkg --root="$root" --force-depends --force-not-root -i "$deb" > "$root/log" 2>&1 ||
  { cat "$root/log"; fail "dpkg -i failed"; }
expected="./usr/bin/talvoran
./usr/share/doc/talvoran/NEWS.gz
./usr/share/doc/talvoran/README.md.gz
./usr/share/doc/talvoran/changelog.Debian.gz
./usr/share/doc/talvoran/copyright
./usr/share/lintian/overrides/talvoran
./usr/share/man/man1/talvoran.1.gz"
installed=$(files | grep -v '^\./log$')
[ "$installed" = "$expected" ] || fail "installed:
$installed
expected:
$expected"
shown=$("$root/usr/bin/talvoran" --version | head -n 1)
[ "$shown" = "talvoran $program_version" ] ||
  fail "the installed program says \"$shown\", the package ($version) is of $program_version"
zcat "$root/usr/share/man/man1/talvoran.1.gz" | grep -q "^\.TH TALVORAN 1 [^ ]* \"talvoran $program_version\"" ||
  fail "the installed manual page is not version $program_version"
# The paths of the package that its documents name, as installed.
for doc in usr/share/man/man1/talvoran.1.gz usr/share/doc/talvoran/changelog.Debian.gz \
  usr/share/doc/talvoran/README.md.gz usr/share/doc/talvoran/NEWS.gz usr/share/doc/talvoran/copyright; do
  case $doc in
    *.gz) zcat "$root/$doc" ;;
    *) cat "$root/$doc" ;;
  esac > "$root/text"
  for path in $(grep -o -E '/usr/(bin|share/doc/talvoran|share/man)/[A-Za-z0-9_./+-]*[A-Za-z0-9_]' "$root/text" |
    LC_ALL=C sort -u); do
    [ -e "$root$path" ] || fail "$doc names $path, which the package does not hold"
  done
done
rm "$root/text"

$as_root dpkg --root="$root" --force-not-root -P talvoran > "$root/log" 2>&1 || { cat "$root/log"; fail "dpkg -P failed"; }
rm "$root/log"
left=$(cd "$root" && find . ! -path './var/lib/dpkg*' ! -path . ! -path ./var ! -path ./var/lib)
[ -z "$left" ] || fail "left behind after the purge: $left"
dpkg --root="$root" -l talvoran 2> /dev/null | grep -q '^.i' && fail "dpkg still lists talvoran as installed"
echo "deb: $(basename "$deb") installs the program, its manual page and documents, runs, and purges leaving nothing"
