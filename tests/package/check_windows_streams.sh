#!/bin/sh
# SPDX-License-Identifier: MIT
# The ways a Windows build's redirected streams can fail, run under wine
# with the descriptors of this shell: a reader of the output that goes away
# ends the run quietly, a full disk or a closed output with the one-line
# message, both with status 1; a closed input is an input that has ended,
# and a closed standard error does not keep the failure from its status.
#   check_windows_streams.sh PROGRAM
set -eu
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
# 2,000 positions, L with a key after each: far more output than a pipe holds.
i=0
while [ $i -lt 2000 ]; do printf 'l32.47\r96.48\r '; i=$((i + 1)); done > "$work/positions"
printf 'q' > "$work/quit"

# expect WHAT STATUS ERRORS: the run's status and standard error (a
# pattern for grep -x, or "" for none) against what they should be.
expect() {
  what=$1 want_status=$2 want_errors=$3
  if [ "$status" -ne "$want_status" ]; then
    echo "FAILED: $what: exit status $status, not $want_status"
    failed=1
  fi
  if [ -z "$want_errors" ] && [ -s "$work/err" ]; then
    echo "FAILED: $what: standard error not empty:"
    cat "$work/err"
    failed=1
  elif [ -n "$want_errors" ] && ! tr -d '\r' < "$work/err" | grep -q -x "$want_errors"; then
    echo "FAILED: $what: standard error is not \"$want_errors\":"
    cat "$work/err"
    failed=1
  fi
}
message='talvoran: cannot write standard output: .*'

{
  s=0
  "$program" < "$work/positions" 2> "$work/err" || s=$?
  echo "$s" > "$work/status"
} | head -c 100 > /dev/null
status=$(cat "$work/status")
expect "a reader that goes away" 1 ""

status=0
"$program" < "$work/positions" > /dev/full 2> "$work/err" || status=$?
expect "a full disk" 1 "$message"

status=0
"$program" < "$work/quit" >&- 2> "$work/err" || status=$?
expect "a closed standard output" 1 "$message"

status=0
"$program" <&- > "$work/out" 2> "$work/err" || status=$?
expect "a closed standard input" 0 ""
head -c 8 "$work/out" | grep -q -x TALVORAN || { echo "FAILED: a closed standard input: no menu"; failed=1; }

status=0
"$program" < "$work/positions" > /dev/full 2>&- || status=$?
: > "$work/err"
expect "a full disk, standard error closed" 1 ""

[ "$failed" -eq 0 ] && echo "redirected streams that fail end as they should"
exit "$failed"
