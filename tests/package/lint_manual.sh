#!/bin/sh
# SPDX-License-Identifier: MIT
# Checks a manual page with man's own warnings (groff's, at 80 columns in
# UTF-8): any warning fails, as does a page man cannot format, or a page that
# lacks one of the sections every page of ours has.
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
missing=""
for section in NAME SYNOPSIS DESCRIPTION OPTIONS EXAMPLES "EXIT STATUS" ENVIRONMENT BUGS AUTHORS \
  "SEE ALSO"; do
  grep -q -x "\.SH \"*$section\"*" "$page" || missing="$missing, $section"
done
if [ -n "$missing" ]; then
  echo "$page has no section ${missing#, }"
  exit 1
fi
echo "$page: no warnings, every section"
