#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks that `make help` lists every target of the Makefile, each with its
# line of text, so that a target added without its "## " comment is caught.
#   check_make_help.sh SOURCE_DIR
set -eu
top=$1
listed=$(make -s -C "$top" help)
# Rule lines: names before a colon that is not an assignment (:=) and not a
# target-specific variable (override ...).
targets=$(sed -n -E '/^[A-Za-z0-9_.-]+( [A-Za-z0-9_.-]+)*:([^=]|$)/{/: *override /d;s/:.*//;p}' \
  "$top/Makefile" | tr ' ' '\n' | grep -v '^\.' | sort -u)
missing=""
for t in $targets; do
  printf '%s\n' "$listed" | grep -q -E "^  $t +[^ ]" || missing="$missing $t"
done
if [ -n "$missing" ]; then
  echo "make help does not list:$missing (put a \"## \" line above each)"
  exit 1
fi
echo "make help lists all $(printf '%s\n' "$targets" | wc -l) targets"
