#!/bin/sh
# SPDX-License-Identifier: MIT
# The ways the streams of the program under node can fail: a reader of the
# output that goes away ends the run quietly, a full disk with the one-line
# message, both with status 1; a closed input is an input that has ended;
# an input the parent left non-blocking is waited for. (A closed output
# cannot be told there: node opens /dev/null in its place.)
#   check_node_streams.sh PROGRAM
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
i=0
while [ $i -lt 2000 ]; do printf 'l32.47\r96.48\r '; i=$((i + 1)); done > "$work/positions"

fail() {
  echo "FAILED: $*"
  failed=1
}

{
  s=0
  "$program" < "$work/positions" 2> "$work/err" || s=$?
  echo "$s" > "$work/status"
} | head -c 100 > /dev/null
[ "$(cat "$work/status")" -eq 1 ] || fail "a reader that goes away: status $(cat "$work/status")"
[ -s "$work/err" ] && fail "a reader that goes away: $(cat "$work/err")"

s=0
"$program" < "$work/positions" > /dev/full 2> "$work/err" || s=$?
[ "$s" -eq 1 ] || fail "a full disk: status $s"
grep -q -x 'talvoran: cannot write standard output: .*' "$work/err" || fail "a full disk: no message"

s=0
"$program" <&- > "$work/out" 2> "$work/err" || s=$?
[ "$s" -eq 0 ] && head -c 8 "$work/out" | grep -q -x TALVORAN || fail "a closed standard input: status $s"

# A pipe that brings its bytes slowly, left non-blocking by a node parent.
s=0
node -e '
  const { spawn } = require("child_process");
  const child = spawn(process.argv[1], [], { stdio: ["pipe", "pipe", "inherit"] });
  let out = "";
  child.stdout.on("data", (d) => { out += d; });
  child.stdin.write("l32.47\r");
  setTimeout(() => child.stdin.end("96.48\r q"), 300);
  child.on("exit", (code) => {
    process.exit(code === 0 && out.includes("Grid square = EM12OS") ? 0 : 1);
  });' "$program" || s=$?
[ "$s" -eq 0 ] || fail "an input that comes slowly through a pipe"

[ "$failed" -eq 0 ] && echo "the program under node meets its failing streams as it should"
exit "$failed"
