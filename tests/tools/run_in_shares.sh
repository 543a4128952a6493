#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a check in N processes at once, each given its share K/N (K from 0)
# as its last argument, and prints what each printed, then the totals of
# their "C ... M mismatches" lines. Fails when any share fails, and says
# which.
#   run_in_shares.sh N PROGRAM [ARGUMENT ...]
set -eu
shares=$1
shift
case $shares in '' | *[!0-9]* | 0) echo "run_in_shares.sh: N must be a whole number above 0" >&2; exit 2 ;; esac
work=$(mktemp -d)
pids=
# A break or a stop ends every share, not only this shell.
stop() {
  [ -z "$pids" ] || kill $pids 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

k=0
while [ "$k" -lt "$shares" ]; do
  "$@" "$k/$shares" > "$work/$k" 2>&1 &
  pids="$pids $!"
  k=$((k + 1))
done

failed=
k=0
for pid in $pids; do
  wait "$pid" || failed="$failed $k"
  k=$((k + 1))
done
pids=

k=0
while [ "$k" -lt "$shares" ]; do
  sed "s|^|share $k/$shares: |" "$work/$k"
  k=$((k + 1))
done
# The totals, a line for each kind of count, in the order first printed.
cat "$work"/* | awk '
  /^[0-9]+ .*, [0-9]+ mismatches$/ {
    what = $0
    sub(/^[0-9]+ /, "", what)
    sub(/, [0-9]+ mismatches$/, "", what)
    if (!(what in compared)) order[n++] = what
    compared[what] += $1
    mismatches[what] += $(NF - 1)
  }
  END {
    for (i = 0; i < n; i++)
      printf "in all: %.0f %s, %.0f mismatches\n", compared[order[i]], order[i], mismatches[order[i]]
  }'
if [ -n "$failed" ]; then
  echo "run_in_shares.sh: the shares$failed of $shares failed" >&2
  exit 1
fi
