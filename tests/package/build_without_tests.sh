#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures a fresh build with BUILD_TESTING=OFF and checks that it looks for
# none of the test libraries and defines none of the test or benchmark targets,
# and that it writes compile_commands.json for editors.
# A cross build hands in its toolchain file too, and what that file takes.
#   build_without_tests.sh CMAKE SOURCE_DIR CXX_COMPILER [TOOLCHAIN_FILE [CMAKE_ARGUMENT...]]
set -eu
cmake=$1 source=$2 compiler=$3 toolchain=${4:-}
shift $(($# < 4 ? $# : 4))
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
fail() { printf 'BUILD_TESTING=OFF: %s\n' "$*"; exit 1; }

"$cmake" -S "$source" -B "$build" -G "Unix Makefiles" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$compiler" \
  ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} "$@" > "$build/log" 2>&1 ||
  { cat "$build/log"; fail "configuring failed"; }
looked_up=$(grep -i -E '^(GTest|benchmark|pkgcfg_lib_VTERM|VTERM|Threads)' "$build/CMakeCache.txt" || true)
[ -z "$looked_up" ] || fail "test libraries looked up:
$looked_up"
targets=$("$cmake" --build "$build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
for target in talvoran talvoran_app talvoran_console talvoran_locator talvoran_platform talvoran_arithmetic install; do
  printf '%s\n' "$targets" | grep -qx "$target" || fail "target $target missing"
done
others=$(printf '%s\n' "$targets" | grep -E '_tests$|_bench$|^format_exhaustive$|^numtext$' || true)
[ -z "$others" ] || fail "test targets defined:
$others"
grep -q 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" || fail "option not in the cache"
grep -q '"file": ".*app/main.cpp"' "$build/compile_commands.json" 2>/dev/null ||
  fail "no compile_commands.json naming the program's sources"
echo "BUILD_TESTING=OFF: only the program's targets, no test library looked up"
