#!/bin/sh
# SPDX-License-Identifier: MIT
# The same sources with the same SOURCE_DATE_EPOCH build into the same bytes
# wherever they lie: the tarball is unpacked twice, under folders of other
# names and depths, built once in a build folder inside the sources and once
# in one beside them, and the two programs and manual pages must be equal
# byte for byte (debug information and build ID included).
#   check_reproducible.sh TARBALL [CMAKE_ARGUMENTS...]
set -eu
tarball=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf 'reproducible: %s\n' "$*"; exit 1; }
name=$(basename "$tarball" .tar.gz)
export SOURCE_DATE_EPOCH=1767225600  # 2026-01-01
jobs=$(nproc 2> /dev/null || echo 2)

# build SOURCE BUILD: configures and builds the program and its manual page.
build() {
  src=$1 out=$2
  shift 2
  { cmake -S "$src" -B "$out" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$out" -j "$jobs" --target talvoran; } > "$work/log" 2>&1 ||
    { tail -n 40 "$work/log"; fail "the build in $out failed"; }
}
mkdir -p "$work/a" "$work/second/copy/here"
tar -xzf "$tarball" -C "$work/a"
tar -xzf "$tarball" -C "$work/second/copy/here"
one=$work/a/$name two=$work/second/copy/here/elsewhere
mv "$work/second/copy/here/$name" "$two"
build "$one" "$one/build" "$@"
build "$two" "$work/second/out-of-tree" "$@"
for file in talvoran talvoran.1; do
  cmp "$one/build/$file" "$work/second/out-of-tree/$file" ||
    fail "$file differs between $one/build and $work/second/out-of-tree"
done
build_id=$(readelf -n "$one/build/talvoran" | sed -n 's/.*Build ID: *//p')
echo "reproducible: talvoran (build ID ${build_id:-none}) and talvoran.1 the same byte for byte from two folders"
