#!/bin/sh
# SPDX-License-Identifier: MIT
# The version and the date of a release agree everywhere: the newest entry of
# NEWS is the version of project(), `talvoran --version` prints it, and the
# manual page carries it with the release's date: the day of
# SOURCE_DATE_EPOCH when the build was configured with one, else the day of
# the NEWS entry.
#   check_release.sh VERSION NEWS PROGRAM MANUAL_PAGE epoch=[SOURCE_DATE_EPOCH]
set -eu
version=$1 news=$2 program=$3 page=$4 epoch=${5#epoch=}
failed=0
fail() { printf 'release: %s\n' "$*"; failed=$((failed + 1)); }

newest=$(grep -E '^[^ ]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$' "$news" | head -n 1)
news_version=${newest%% *}
news_date=$(printf '%s\n' "$newest" | sed 's/.*(\(.*\))/\1/')
[ "$news_version" = "$version" ] || fail "the newest entry of NEWS is \"$newest\", not version $version"
if [ -n "$epoch" ]; then
  date=$(date -u -d "@$epoch" +%Y-%m-%d)
else
  date=$news_date
fi

shown=$("$program" --version) || fail "talvoran --version failed"
[ "$shown" = "talvoran $version" ] || fail "talvoran --version prints \"$shown\", not \"talvoran $version\""

title=$(grep '^\.TH ' "$page")
[ "$title" = ".TH TALVORAN 1 $date \"talvoran $version\" \"User Commands\"" ] ||
  fail "the manual page's title line is: $title (expected date $date, version $version)"

[ "$failed" -eq 0 ] || exit 1
echo "release $version of $date: NEWS, talvoran --version and the manual page agree"
