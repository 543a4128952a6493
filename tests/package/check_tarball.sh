#!/bin/sh
# SPDX-License-Identifier: MIT
# The release tarball (tools/make-dist) as a packager takes it: named after
# the sources' version (talvoran-VERSION, VERSION-N-gHASH after a release),
# every entry below talvoran-VERSION/, owned by 0:0, of mode 644 or 755, and
# dated by the commit. Unpacked where there is no git, it is a source of its
# own: its MANIFEST checks its files, tools/describe-version gives its
# version, tools/make-dist makes the same tarball again byte for byte, and
# make format-check lays out exactly its C++ files; a changed file stops
# make dist, and a tree that is neither git's nor a tarball's stops
# make dist and make format-check at once, with the reason.
#   check_tarball.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { printf 'tarball: %s\n' "$*"; failed=$((failed + 1)); }

if [ ! -e "$source/.git" ] && [ ! -f "$source/MANIFEST" ]; then
  echo "tarball: $source is neither a git work tree nor an unpacked tarball; nothing to make the tarball of"
  exit 77
fi
mkdir "$work/out" "$work/again" "$work/unpacked"
tarball=$("$source/tools/make-dist" "$work/out" 2> "$work/dist.log") ||
  { cat "$work/dist.log"; echo "tarball: make dist failed"; exit 1; }
described=$("$source/tools/describe-version")
version=$(printf '%s\n' "$described" | sed -n 1p)
epoch=$(printf '%s\n' "$described" | sed -n 2p)
name=talvoran-$version
[ "$(basename "$tarball")" = "$name.tar.gz" ] || fail "the tarball is $(basename "$tarball"), not $name.tar.gz"

# The entries: "MODE OWNER SIZE DATE TIME NAME", with --numeric-owner.
TZ=UTC tar -tvzf "$tarball" --numeric-owner --full-time > "$work/listing"
stamp=$(TZ=UTC date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
odd=$(awk -v name="$name" -v stamp="$stamp" '
  !($1 ~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x)$/ && $2 == "0/0" && $4 " " $5 == stamp &&
    (index($6, name "/") == 1 || $6 == name)) { print }' "$work/listing")
[ -z "$odd" ] || fail "entries not below $name/, not owned by 0/0, not of mode 644 or 755, or not of $stamp:
$odd"
grep -q "^-rwxr-xr-x .* $name/tools/make-dist\$" "$work/listing" || fail "tools/make-dist is not 755 in the tarball"

# Unpacked where there is no git: a stand-in that fails is first in PATH.
mkdir "$work/no-git"
printf '#!/bin/sh\necho "git $*" >> "%s/git-calls"\nexit 127\n' "$work" > "$work/no-git/git"
chmod +x "$work/no-git/git"
tar -xzf "$tarball" -C "$work/unpacked"
tree=$work/unpacked/$name
in_tree() { (cd "$tree" && PATH="$work/no-git:$PATH" GIT_CEILING_DIRECTORIES=$work "$@"); }

in_tree sha256sum --check --strict --quiet MANIFEST || fail "sha256sum -c MANIFEST fails in the unpacked tarball"
[ "$(in_tree tools/describe-version)" = "$described" ] ||
  fail "the unpacked tarball's version is: $(in_tree tools/describe-version), not: $described"
if again=$(in_tree tools/make-dist "$work/again" 2> "$work/again.log"); then
  cmp -s "$tarball" "$again" || fail "make dist in the unpacked tarball gives other bytes"
else
  fail "make dist fails in the unpacked tarball: $(cat "$work/again.log")"
fi

# make format-check there: clang-format is given every C++ file the tarball
# has, and nothing else (a stand-in records them).
printf '#!/bin/sh\nfor a; do echo "$a"; done >> "%s/formatted"\n' "$work" > "$work/clang-format"
chmod +x "$work/clang-format"
in_tree env CLANG_FORMAT="$work/clang-format" tools/clang-format-sources --check ||
  fail "make format-check fails in the unpacked tarball"
grep -v '^-' "$work/formatted" | LC_ALL=C sort > "$work/formatted.sorted" || true
(cd "$tree" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||' | LC_ALL=C sort) > "$work/cpp"
[ -s "$work/cpp" ] && cmp -s "$work/cpp" "$work/formatted.sorted" ||
  fail "make format-check in the unpacked tarball lays out $(wc -l < "$work/formatted.sorted") files, not its $(wc -l < "$work/cpp") C++ files"

# A changed file: no tarball of the release's name.
cp "$tree/README.md" "$work/README.md"
echo changed >> "$tree/README.md"
in_tree tools/make-dist "$work/again" > /dev/null 2> "$work/changed.log" &&
  fail "make dist in a changed tarball tree made a tarball"
grep -q 'README.md: FAILED' "$work/changed.log" || fail "make dist does not name the changed file: $(cat "$work/changed.log")"
cp "$work/README.md" "$tree/README.md"

# Neither git's nor a tarball's: both stop at once, saying why.
rm "$tree/MANIFEST"
in_tree tools/make-dist "$work/again" > /dev/null 2> "$work/plain.log" && fail "make dist passed in a plain tree"
grep -q 'neither a git work tree nor an unpacked release tarball' "$work/plain.log" ||
  fail "make dist in a plain tree says: $(cat "$work/plain.log")"
in_tree env CLANG_FORMAT="$work/clang-format" tools/clang-format-sources --check 2> "$work/plain.log" &&
  fail "make format-check passed in a plain tree, where there is no list of the sources"
grep -q 'there is no list of its files' "$work/plain.log" ||
  fail "make format-check in a plain tree says: $(cat "$work/plain.log")"

[ "$failed" -eq 0 ] || exit 1
echo "tarball: $name.tar.gz, $(wc -l < "$work/listing") entries of 0:0, 644 or 755, dated $stamp;" \
  "made again from its own files, the same bytes, without git"
