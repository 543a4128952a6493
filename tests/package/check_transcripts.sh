#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the program on every redirected transcript of a folder (NAME.in, the
# keys; NAME.out, the output expected byte for byte), twice: standard input
# from the file itself and from a pipe. Each run must write exactly the
# transcript, nothing on standard error, and end with status 0. For a build
# whose programs the end-to-end tests cannot start (one for Windows, run
# under wine); a native build checks the same transcripts in e2e_tests.
#   check_transcripts.sh PROGRAM DATA_DIR
set -eu
program=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 count=0
for input in "$data"/*.in; do
  name=$(basename "$input" .in)
  for way in file pipe; do
    count=$((count + 1))
    status=0
    if [ "$way" = file ]; then
      "$program" < "$input" > "$work/out" 2> "$work/err" || status=$?
    else
      { cat "$input" | "$program" > "$work/out" 2> "$work/err"; } || status=$?
    fi
    if ! cmp -s "$data/$name.out" "$work/out" || [ -s "$work/err" ] || [ "$status" -ne 0 ]; then
      failed=$((failed + 1))
      echo "FAILED: $name, input from a $way: exit status $status"
      cmp "$data/$name.out" "$work/out" || true
      [ -s "$work/err" ] && { echo "standard error:"; cat "$work/err"; }
    fi
  done
done
echo "$count runs of the transcripts of $data, $((count - failed)) as expected, $failed failed"
[ "$failed" -eq 0 ]
