#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that includes run one way: each folder includes only the folders
# below it (app > locator > console/platform > console > arithmetic), and no
# two units (a .cpp with its .h) include each other, directly or round a
# loop. The platform's shared files (console/platform/ itself) and what is
# above it include no system's folder (console/platform/posix/, ...), and the
# shared files no system header. A system's folder includes no other
# system's, but that the web layer reads key events through the Windows
# layer's pure key records (windows/key_records.h); the web layer includes
# no POSIX header, as it runs on its host's calls alone. A file's own
# includes are read as text, "folder/name.h".
#   check_layers.sh SOURCE_DIR
set -eu
cd "$1"
failed=0
# check_folder FOLDER PATTERN: the files of FOLDER include only paths that begin
# with one of PATTERN's folders.
check_folder() {
  folder=$1 allowed=$2
  bad=$(find "$folder" -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h' | sort |
    xargs grep -H -E '^#include "' | grep -v -E "#include \"($allowed)/" || true)
  if [ -n "$bad" ]; then
    printf '%s may include only %s:\n%s\n' "$folder" "$allowed" "$bad"
    failed=1
  fi
}
check_folder arithmetic 'arithmetic'
check_folder console 'console|arithmetic'
grep -H -E '^#include "console/platform/' console/*.cpp console/*.h 2>/dev/null && {
  echo "console/ includes console/platform/"
  failed=1
}
for d in $(find console/platform -type d); do check_folder "$d" 'console|arithmetic'; done
system_folder='#include "console/platform/[^/"]+/'
shared=$(find console/platform -maxdepth 1 \( -name '*.cpp' -o -name '*.h' \) | sort)
posix_headers='#include <(sys|linux)/|#include <(unistd|termios|poll|fcntl|signal|iconv|langinfo|term|curses|strings|locale|dlfcn|pthread)\.h>'
bad=$(printf '%s\n' $shared | xargs grep -H -E "^($system_folder|$posix_headers|#include <(emscripten|windows)[/.])" || true)
if [ -n "$bad" ]; then
  printf 'the shared files of console/platform/ include a system'"'"'s own:\n%s\n' "$bad"
  failed=1
fi
for d in $(find console/platform -mindepth 1 -maxdepth 1 -type d | sort); do
  own=${d#console/platform/}
  bad=$(find "$d" \( -name '*.cpp' -o -name '*.h' \) | sort | xargs grep -H -E "^$system_folder" |
    grep -v -E "#include \"console/platform/$own/" |
    { if [ "$own" = web ]; then grep -v -x -E '[^:]+:#include "console/platform/windows/key_records\.h"'; else cat; fi; } || true)
  if [ -n "$bad" ]; then
    printf '%s includes another system'"'"'s folder:\n%s\n' "$d" "$bad"
    failed=1
  fi
done
bad=$(find console/platform/web \( -name '*.cpp' -o -name '*.h' \) | sort | xargs grep -H -E "^($posix_headers)" || true)
if [ -n "$bad" ]; then
  printf 'the web layer includes a POSIX header:\n%s\n' "$bad"
  failed=1
fi
bad=$(find app locator \( -name '*.cpp' -o -name '*.h' \) | sort | xargs grep -H -E "^$system_folder" || true)
if [ -n "$bad" ]; then
  printf 'app/ and locator/ include a system'"'"'s platform folder:\n%s\n' "$bad"
  failed=1
fi
check_folder locator 'locator|console|arithmetic'
check_folder app 'app|locator|console|arithmetic'

# Loops between units: every include is an edge from the including unit to
# the included one; tsort finds any loop.
edges=$(find app locator console arithmetic -name '*.cpp' -o -name '*.h' | sort | while read -r f; do
  unit=${f%.*}
  sed -n -E 's/^#include "([^"]+)\.h".*/\1/p' "$f" | while read -r to; do
    [ "$to" = "$unit" ] || printf '%s %s\n' "$unit" "$to"
  done
done)
loops=$(mktemp)
if ! printf "%s\n" "$edges" | tsort > /dev/null 2> "$loops"; then
  echo "units that include each other round a loop:"
  cat "$loops"
  failed=1
fi
rm -f "$loops"
if [ "$failed" -eq 0 ]; then echo "includes run one way, with no loop"; fi
exit "$failed"
