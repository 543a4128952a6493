#!/bin/sh
# SPDX-License-Identifier: MIT
# The package step against stand-ins for dpkg-query, dpkg, dpkg-deb, id,
# sudo, sleep, apt-cache and apt-get: a Debian system with everything or some
# packages installed, as root or not, online or offline, with another package
# manager holding the lock for a while or for good, without apt-get, and a
# system without dpkg; and a cross build's step, which installs the cross
# compiler and unpacks the target's libraries into build-sysroot/, run again
# once all is there.
#   ensure_packages_test.sh tools/ensure-packages
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the scripts and the processor table, so that the sysroot made is
# the copy's.
mkdir -p "$work/tree/cmake"
cp -R "$(dirname "$1")" "$work/tree/tools"
cp "$(dirname "$1")/../cmake/processors" "$work/tree/cmake/"
script=$work/tree/tools/ensure-packages
mkdir "$work/bin" "$work/dpkg" "$work/apt" "$work/sudo"
for tool in grep sed cat rm mktemp head awk dirname find readlink realpath ln mkdir mv; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done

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
# sleep returns at once, and is recorded among the calls.
cat > "$work/bin/sleep" <<'STUB'
#!/bin/sh
echo "sleep $*" >> "$APT_LOG"
STUB
printf '#!/bin/sh\nexit 0\n' > "$work/sudo/sudo"
# apt-get: records its arguments. APT=online succeeds; offline answers as apt
# does without a network; locked-lists-N: the lists' lock is held for the
# first N updates (forever: N=all); locked-dpkg: dpkg's lock is held past
# the timeout.
# download leaves a file for each package.
cat > "$work/apt/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$APT_LOG"
if [ "$1" = download ]; then
  for a in "$@"; do case $a in *:*) : > "${a%:*}.deb" ;; esac; done
fi
held() { echo "E: Could not get lock $1. It is held by process 4242 (apt-get)"; exit 100; }
case $APT:$1 in
  online:*) exit 0 ;;
  offline:update)
    echo "W: Failed to fetch http://archive.invalid/debian/dists/bookworm/InRelease  Temporary failure resolving 'archive.invalid'"
    echo "W: Some index files failed to download. They have been ignored, or old ones used instead." ;;
  offline:install) echo "E: Unable to locate package $7" >&2; exit 100 ;;
  locked-lists-*:update)
    held_for=${APT#locked-lists-}
    count=$(grep -c 'apt-get update' "$APT_LOG")
    [ "$held_for" = all ] || [ "$count" -le "$held_for" ] || exit 0
    held /var/lib/apt/lists/lock ;;
  locked-dpkg:install) held /var/lib/dpkg/lock-frontend ;;
esac
exit 0
STUB
# dpkg: the host is amd64 with $FOREIGN added; dpkg-deb -x unpacks a library
# and a development link that names the target's absolute path.
cat > "$work/dpkg/dpkg" <<'STUB'
#!/bin/sh
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) for a in $FOREIGN; do echo "$a"; done ;;
  *) echo "dpkg $*" >> "$APT_LOG" ;;
esac
STUB
cat > "$work/dpkg/dpkg-deb" <<'STUB'
#!/bin/sh
mkdir -p "$3/lib/arm-linux-gnueabi" "$3/usr/lib/arm-linux-gnueabi"
echo library > "$3/lib/arm-linux-gnueabi/libtinfo.so.6"
ln -sfn /lib/arm-linux-gnueabi/libtinfo.so.6 "$3/usr/lib/arm-linux-gnueabi/libtinfo.so"
STUB
# apt-cache show: the lists of an architecture are there once it is added.
cat > "$work/apt/apt-cache" <<'STUB'
#!/bin/sh
for a in $FOREIGN; do case $2 in *:"$a") exit 0 ;; esac; done
exit 100
STUB
chmod +x "$work/dpkg/dpkg-query" "$work/dpkg/dpkg" "$work/dpkg/dpkg-deb" "$work/apt/apt-cache" \
  "$work/bin/id" "$work/bin/sleep" "$work/sudo/sudo" "$work/apt/apt-get"

all="cmake g++ make pkg-config libncurses-dev libgtest-dev libbenchmark-dev libvterm-dev man-db locales ncurses-term kitty-terminfo"
program="cmake g++ make pkg-config libncurses-dev"
tests="libgtest-dev libbenchmark-dev libvterm-dev man-db locales ncurses-term kitty-terminfo"
lock="-o DPkg::Lock::Timeout=600"
update="apt-get update -qq $lock"
install_tests="apt-get install -y -qq --no-install-recommends $lock $tests"
failed=0
# check NAME PATH_DIRS INSTALLED UID APT ARGUMENT STATUS MESSAGE CALLS
# MESSAGE is a pattern the output must match; empty, the output must be empty.
# CALLS are the calls of apt-get and sleep, one a line.
check() {
  name=$1 dirs=$2 installed=$3 uid=$4 apt=$5 argument=$6 status=$7 message=$8 calls=$9
  : > "$work/log"
  got=0
  PATH=$dirs INSTALLED=$installed UID_SHOWN=$uid APT=$apt APT_LOG=$work/log FOREIGN=${FOREIGN:-} \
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
    printf 'FAILED: %s\n  status %s (expected %s), output:\n%s\n  calls:\n%s\n  expected output matching: %s\n  expected calls:\n%s\n' \
      "$name" "$got" "$status" "$(cat "$work/out")" "$(cat "$work/log")" "$message" "$calls"
  fi
}
debian="$work/dpkg:$work/bin:$work/apt"
check "everything installed: silent" "$debian" "$all" 1000 online "" 0 "" ""
check "not root, no sudo: the one command to run as root" "$debian" "$program" 1000 online "" 1 \
  "install them as root with: apt-get install -y --no-install-recommends $tests\$" ""
check "not root, with sudo: the command through sudo" "$debian:$work/sudo" "$program" 1000 online "" 1 \
  "install them with: sudo apt-get install -y --no-install-recommends $tests\$" ""
check "root: the missing ones installed, without recommends" "$debian" "$program libvterm-dev" 0 online "" 0 \
  'Installed: libgtest-dev' \
  "$update
apt-get install -y -qq --no-install-recommends $lock libgtest-dev libbenchmark-dev man-db locales ncurses-term kitty-terminfo"
check "program only: the test packages not needed" "$debian" "$program" 1000 online program 0 "" ""
check "program only, as root on a bare system: the program's alone" "$debian" "" 0 online program 0 \
  'Installing missing packages: cmake g++ make pkg-config libncurses-dev$' \
  "$update
apt-get install -y -qq --no-install-recommends $lock $program"
check "deb: the packaging tools, not the test packages" "$debian" "$program" 1000 online deb 1 \
  'apt-get install -y --no-install-recommends build-essential debhelper lintian fakeroot$' ""
# Each of the other sets: only what its target uses.
mingw=g++-mingw-w64-x86-64-posix
check "format: clang-format alone" "$debian" "" 1000 online format 1 \
  'apt-get install -y --no-install-recommends clang-format-14$' ""
check "windows-dist: the cross compiler, zip and groff, no test package" "$debian" "" 1000 online \
  windows-dist 1 "apt-get install -y --no-install-recommends cmake make $mingw zip groff-base\$" ""
check "windows: wine and GoogleTest's sources, not the POSIX libraries" "$debian" "" 1000 online \
  windows 1 "apt-get install -y --no-install-recommends cmake make $mingw wine wine64 libgtest-dev man-db zip unzip groff-base\$" ""
check "peer: the tests and the peer library" "$debian" "$all" 1000 online peer 1 \
  'apt-get install -y --no-install-recommends libhamlib-dev$' ""
web="cmake make emscripten node-acorn chromium libgtest-dev man-db groff-base"
check "web: Emscripten, Chromium, and node and npm where they are missing" "$debian" "" 1000 online \
  web 1 "apt-get install -y --no-install-recommends $web nodejs npm\$" ""
mkdir "$work/node"
printf '#!/bin/sh\nexit 0\n' > "$work/node/node"
cp "$work/node/node" "$work/node/npm"
chmod +x "$work/node/node" "$work/node/npm"
check "web: a node and npm of any origin are taken as they are" "$debian:$work/node" "" 1000 online \
  web 1 "apt-get install -y --no-install-recommends $web\$" ""
check "an unknown set: the usage" "$debian" "$all" 1000 online windowz 2 'usage: tools/ensure-packages' ""
check "root, offline: says so" "$debian" "$program" 0 offline "" 1 'seems to be offline' \
  "$update
$install_tests"
check "root, the lists locked for a while: waits, then installs" "$debian" "$program" 0 locked-lists-2 "" 0 \
  'waiting for another package manager' \
  "$update
sleep 5
$update
sleep 5
$update
$install_tests"
waits=""
i=0
while [ "$i" -lt 120 ]; do waits="$waits$update
sleep 5
"; i=$((i + 1)); done
check "root, the lists locked for good: gives up after 10 minutes" "$debian" "$program" 0 locked-lists-all "" 1 \
  'another package manager (process 4242 (apt-get)) still holds the package lock after 10 minutes' \
  "$waits$update"
check "root, dpkg locked past the timeout: says who holds it" "$debian" "$program" 0 locked-dpkg "" 1 \
  'let it finish, then run make again' \
  "$update
$install_tests"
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

# The cross build for armel.
cross="g++-arm-linux-gnueabi qemu-user"
libraries="libc6:armel libgcc-s1:armel libstdc++6:armel libtinfo6:armel libncurses-dev:armel libvterm0:armel libvterm-dev:armel libgtest-dev:armel libbenchmark1debian:armel libbenchmark-dev:armel"
check "unknown processor: the usage names the known ones" "$debian" "$all $cross" 1000 online vax 2 \
  'PROCESSOR one of: aarch64 armel armhf i686 mips64el mipsel ppc64el s390x' ""
check "cross, not root: the commands to run" "$debian" "$all" 1000 online armel 1 \
  'sudo dpkg --add-architecture armel && sudo apt-get update' ""
grep -q 'sudo apt-get install -y --no-install-recommends g++-arm-linux-gnueabi qemu-user' "$work/out" ||
  { failed=$((failed + 1)); echo "FAILED: cross, not root: the install command"; }
check "cross, root: the compiler installed, the libraries unpacked" "$debian" "$all" 0 online armel 0 \
  'Unpacking the armel libraries into build-sysroot/armel' \
  "dpkg --add-architecture armel
$update
apt-get install -y -qq --no-install-recommends $lock $cross
apt-get download -qq -o APT::Sandbox::User=root $libraries"
sysroot=$work/tree/build-sysroot/armel
link=$sysroot/usr/lib/arm-linux-gnueabi/libtinfo.so
if [ "$(readlink -f "$link")" != "$(readlink -f "$sysroot/lib/arm-linux-gnueabi/libtinfo.so.6")" ] ||
  [ -e "$sysroot.new" ] || [ -e "$sysroot/debs" ]; then
  failed=$((failed + 1))
  echo "FAILED: cross: the sysroot's link $(readlink "$link"), or its work left behind"
fi
FOREIGN=armel check "cross, everything there: silent, nothing done" "$debian" "$all $cross" 1000 online \
  armel 0 "" ""
rm -rf "$sysroot"
FOREIGN=armel check "cross, the lists there, not root: the libraries unpacked" "$debian" "$all $cross" \
  1000 online armel 0 'Unpacking the armel' "apt-get download -qq $libraries"
# The Makefile's targets each ask for their own set, the inner make of
# test-windows too (make -n prints the commands, running none but the
# recursive makes, which print theirs).
top=$(dirname "$1")/..
for row in "run program" "test all" "format format" "format-check format" "deb deb" \
  "dist-windows windows-dist" "test-windows windows windows" "fuzz fuzz" "distcheck all" \
  "reproducible program" "web web" "test-web web" "bench-web web" "exhaustive-web web"; do
  set -- $row
  target=$1
  shift
  # Not the settings of a make this test runs under (make test-windows
  # passes PACKAGE_SET down, and make exports it).
  asked=$(unset MAKEFLAGS MAKELEVEL PACKAGE_SET BUILD_TESTING WERROR CMAKE_FLAGS
    make -n -s -C "$top" BUILD="$work/no-build" "$target" 2> /dev/null |
    grep -o 'tools/ensure-packages [a-z0-9-]*' | sed 's/.* //' | tr '\n' ' ')
  if [ "$asked" != "$* " ]; then
    failed=$((failed + 1))
    echo "FAILED: make $target asks tools/ensure-packages for: ${asked:-nothing} (expected: $*)"
  fi
done
echo "package step: $failed failed"
[ "$failed" -eq 0 ]
