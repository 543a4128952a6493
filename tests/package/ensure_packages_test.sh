#!/bin/sh
# SPDX-License-Identifier: MIT
# The package step against stand-ins for dpkg-query, id and apt-get: a
# Debian system with everything or some packages installed, as root or not,
# online or offline, without apt-get, and a system without dpkg.
#   ensure_packages_test.sh tools/ensure-packages
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/dpkg"
ln -s "$(command -v grep)" "$work/bin/grep"

# dpkg-query -W -f=... NAME: installed when NAME is in $INSTALLED.
cat > "$work/dpkg/dpkg-query" <<'STUB'
#!/bin/sh
for p in $INSTALLED; do [ "$p" = "$3" ] && { printf 'install ok installed'; exit 0; }; done
exit 1
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo "$UID_SHOWN"
STUB
# apt-get: records its arguments; APT=offline answers as apt does without a network.
cat > "$work/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$APT_LOG"
[ "$APT" = online ] && exit 0
case $1 in
  update)
    echo "W: Failed to fetch http://deb.debian.org/debian/dists/bookworm/InRelease  Temporary failure resolving 'deb.debian.org'"
    echo "W: Some index files failed to download. They have been ignored, or old ones used instead." ;;
  install) echo "E: Unable to locate package $5" >&2; exit 100 ;;
esac
STUB
chmod +x "$work/dpkg/dpkg-query" "$work/bin/id" "$work/apt-get"
mkdir "$work/apt" && mv "$work/apt-get" "$work/apt/"

all="cmake g++ make pkg-config libncurses-dev libgtest-dev libbenchmark-dev libvterm-dev man-db locales clang-format-14 ncurses-term kitty-terminfo"
program="cmake g++ make pkg-config libncurses-dev"
failed=0
# check NAME PATH_DIRS INSTALLED UID APT ARGUMENT STATUS MESSAGE APT_CALLS
# MESSAGE is a pattern the output must match; empty, the output must be empty.
check() {
  name=$1 dirs=$2 installed=$3 uid=$4 apt=$5 argument=$6 status=$7 message=$8 calls=$9
  : > "$work/log"
  got=0
  PATH=$dirs INSTALLED=$installed UID_SHOWN=$uid APT=$apt APT_LOG=$work/log \
    /bin/sh "$script" $argument > "$work/out" 2>&1 || got=$?
  ok=yes
  [ "$got" -eq "$status" ] || ok=no
  if [ -z "$message" ]; then
    [ ! -s "$work/out" ] || ok=no
  else
    grep -q -e "$message" "$work/out" || ok=no
  fi
  [ "$(cat "$work/log")" = "$calls" ] || ok=no
  if [ "$ok" = no ]; then
    failed=$((failed + 1))
    printf 'FAILED: %s\n  status %s (expected %s), output:\n%s\n  apt-get calls:\n%s\n  expected output matching: %s\n  expected calls:\n%s\n' \
      "$name" "$got" "$status" "$(cat "$work/out")" "$(cat "$work/log")" "$message" "$calls"
  fi
}
debian="$work/dpkg:$work/bin:$work/apt"
check "everything installed: silent" "$debian" "$all" 1000 online "" 0 "" ""
check "not root: the command to run" "$debian" "$program" 1000 online "" 1 \
  'sudo apt-get install -y libgtest-dev libbenchmark-dev libvterm-dev man-db locales clang-format-14 ncurses-term kitty-terminfo' ""
check "root: the missing ones installed" "$debian" "$program libvterm-dev" 0 online "" 0 'Installing' \
  "apt-get update -qq
apt-get install -y -qq libgtest-dev libbenchmark-dev man-db locales clang-format-14 ncurses-term kitty-terminfo"
check "program only: the test packages not needed" "$debian" "$program" 1000 online program 0 "" ""
check "root, offline: says so" "$debian" "$program" 0 offline "" 1 'seems to be offline' \
  "apt-get update -qq
apt-get install -y -qq libgtest-dev libbenchmark-dev libvterm-dev man-db locales clang-format-14 ncurses-term kitty-terminfo"
check "root without apt-get: goes on" "$work/dpkg:$work/bin" "$program" 0 online "" 0 \
  'no apt-get to install them with; going on' ""
check "no dpkg: checks only Debian, goes on" "$work/bin:$work/apt" "" 0 online "" 0 \
  'checks only Debian systems' ""
check "no dpkg: lists what the tests need" "$work/bin:$work/apt" "" 1000 online "" 0 \
  'The tests also need GoogleTest, Google Benchmark, libvterm and man' ""
check "no dpkg, program only: the program's needs" "$work/bin:$work/apt" "" 1000 online program 0 \
  'C++20 compiler.*CMake 3.20' ""
if grep -q 'The tests also need' "$work/out"; then
  failed=$((failed + 1))
  echo "FAILED: no dpkg, program only: the test libraries are listed"
fi
echo "package step: $failed failed"
[ "$failed" -eq 0 ]
