#!/bin/sh
# SPDX-License-Identifier: MIT
# What the sources hold (git's files, or an unpacked tarball's MANIFEST):
#   - nothing built: no archive, program, object or library, told by its name
#     and by its first bytes (ELF, PE, ar, zip, gzip, xz, zstd, bzip2,
#     Mach-O), and no file a fuzzer run writes (crash-*, leak-*, ...) outside
#     the seeds of tests/fuzz/corpus/;
#   - no real host: every host name in a file is a reserved one (.invalid,
#     .example, .test, example.org and its like, localhost) or one of the few
#     that the documents cite on purpose (the Debian copyright format's
#     page, SPDX's licence pages), so that no test or document names a
#     package archive.
#   check_source_files.sh SOURCE_DIR
set -eu
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { printf 'source files: %s\n' "$*"; failed=$((failed + 1)); }

if [ ! -e "$top/.git" ] && [ ! -f "$top/MANIFEST" ]; then
  echo "source files: $top is neither a git work tree nor an unpacked tarball: no list to check"
  exit 77
fi
"$top/tools/source-files" > "$work/files" || exit 1
[ -s "$work/files" ] || { echo "source files: the list is empty"; exit 1; }

built=""
while IFS= read -r path; do
  case $path in
    *.zip | *.tar | *.tar.* | *.tgz | *.gz | *.xz | *.bz2 | *.zst | *.7z | *.deb | *.rpm | *.jar | \
      *.exe | *.dll | *.so | *.so.* | *.dylib | *.a | *.o | *.obj | *.lib | *.pdb | *.wasm | *.pyc | *.class)
      built="$built
$path (by its name)"
      continue
      ;;
  esac
  case $path in
    tests/fuzz/corpus/*) ;;
    crash-* | */crash-* | leak-* | */leak-* | timeout-* | */timeout-* | oom-* | */oom-* | slow-unit-* | */slow-unit-*)
      built="$built
$path (what a fuzzer run finds)"
      continue
      ;;
  esac
  [ -f "$top/$path" ] || continue
  magic=$(head -c 4 "$top/$path" | od -An -tx1 | tr -d ' \n')
  case $magic in
    7f454c46 | 4d5a* | 213c6172 | 504b0304 | 1f8b* | fd377a58 | 28b52ffd | 425a68* | cffaedfe | cefaedfe | cafebabe)
      built="$built
$path (its first bytes are $magic)"
      ;;
  esac
done < "$work/files"
[ -z "$built" ] || fail "built files are tracked; build them instead:$built"

# Host names: in URLs, and names ending in a common top-level domain.
grep -v '^tests/fuzz/corpus/' "$work/files" | (cd "$top" && tr '\n' '\0' | xargs -0 grep -I -o -H -E \
  '[a-z][a-z0-9+.-]*://[A-Za-z0-9.-]+|\b([A-Za-z0-9-]+\.)+(org|com|net|io|dev|info|edu|gov|uk|de)\b' ||
  true) > "$work/hosts"
named=$(sed -E 's|^([^:]*):([a-z][a-z0-9+.-]*://)?|\1 |' "$work/hosts" | while read -r file host; do
  case $host in
    *.invalid | *.example | *.test | localhost | example.org | example.com | example.net | \
      *.example.org | *.example.com | *.example.net) ;;
    www.debian.org | spdx.org) ;;
    *) echo "$file: $host" ;;
  esac
done)
[ -z "$named" ] || fail "hosts that are not reserved names (use one under .invalid):
$named"

[ "$failed" -eq 0 ] || exit 1
echo "source files: $(wc -l < "$work/files") files, none built, no host but reserved ones"
