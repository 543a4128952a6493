#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the shell examples of a document and compares what each prints with
# the lines shown under it, byte for byte; an example must print nothing on
# standard error. An example is a line "$ command", continued on the next line
# while it ends in | or \, followed by the lines it prints.
#   check_examples.sh markdown README.md BINDIR   examples in ```console blocks
#   check_examples.sh manual talvoran.1 BINDIR    examples in the page as man shows it
# The commands run in an empty folder with BINDIR first in PATH.
set -eu
format=$1 file=$2 bindir=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"

case $format in
  markdown) cp "$file" "$work/text" ;;
  manual) MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$file" > "$work/text" ;;
  *) echo "check_examples.sh: unknown format $format" >&2; exit 2 ;;
esac

# Writes each example as N.cmd and N.out into the work folder.
awk -v format="$format" -v dir="$work" '
  function finish() { if (n > 0) { close(dir "/" n ".cmd"); close(dir "/" n ".out") } }
  function start(command) {
    finish(); n++; printf "" > (dir "/" n ".out")
    printf "%s", command > (dir "/" n ".cmd"); continued = command ~ /[|\\]$/
  }
  function take(line) {
    if (continued) { printf "\n%s", line > (dir "/" n ".cmd"); continued = line ~ /[|\\]$/ }
    else print line > (dir "/" n ".out")
  }
  format == "markdown" && /^```console$/ { inside = 1; open = 0; next }
  format == "markdown" && inside && /^```/ { inside = 0; open = 0; next }
  format == "markdown" && inside {
    if (substr($0, 1, 2) == "$ ") { start(substr($0, 3)); open = 1 } else if (open) take($0)
    next
  }
  format == "manual" && match($0, /^ +\$ /) {
    indent = RLENGTH - 2; start(substr($0, RLENGTH + 1)); open = 1; next
  }
  format == "manual" && open {
    if ($0 != "" && substr($0, 1, indent) ~ /^ *$/) take(substr($0, indent + 1)); else open = 0
  }
  END { finish(); print n + 0 > (dir "/count") }
' "$work/text"

count=$(cat "$work/count")
if [ "$count" -eq 0 ]; then
  echo "no examples found in $file" >&2
  exit 1
fi
failed=0
i=1
while [ "$i" -le "$count" ]; do
  status=0
  (cd "$work/run" && PATH="$bindir:$PATH" timeout 20 sh -c "$(cat "$work/$i.cmd")") \
    < /dev/null > "$work/$i.got" 2> "$work/$i.err" || status=$?
  if ! cmp -s "$work/$i.out" "$work/$i.got" || [ -s "$work/$i.err" ] || [ "$status" -ne 0 ]; then
    failed=$((failed + 1))
    printf 'FAILED: $ %s\n' "$(cat "$work/$i.cmd")"
    echo "exit status $status; expected output (-), got (+):"
    diff -u "$work/$i.out" "$work/$i.got" | tail -n +3 || true
    [ -s "$work/$i.err" ] && { echo "standard error:"; cat "$work/$i.err"; }
  fi
  i=$((i + 1))
done
echo "$file: $count examples, $((count - failed)) as shown, $failed failed"
[ "$failed" -eq 0 ]
