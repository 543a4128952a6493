#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks a manual page with man's own warnings (groff's, at 80 columns in
# UTF-8): any warning fails, as does a page man cannot format.
#   lint_manual.sh talvoran.1
set -eu
page=$1
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null) || {
  printf 'man cannot format %s:\n%s\n' "$page" "$warnings"
  exit 1
}
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
echo "$page: no warnings"
