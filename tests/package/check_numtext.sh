#!/bin/sh
# SPDX-License-Identifier: MIT
# The number-text probe against exact answers: numtext_cases writes the
# requests and their answers, the probe answers the requests, and the two
# sets of answers must be the same byte for byte (lines end with LF alone on
# every system).
#   check_numtext.sh NUMTEXT_CASES NUMTEXT COUNT
set -eu
cases=$1 probe=$2 count=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cases" requests "$count" > "$work/requests"
"$cases" answers "$count" > "$work/answers"
"$probe" < "$work/requests" > "$work/got"
if ! cmp -s "$work/answers" "$work/got"; then
  echo "the number text differs from the exact answers (request, exact, got):"
  paste -d '|' "$work/requests" "$work/answers" "$work/got" | awk -F'|' '$2 != $3' | head -n 10
  exit 1
fi
echo "number text: $(wc -l < "$work/requests") requests, every answer exact"
