#!/bin/sh
# SPDX-License-Identifier: MIT
# The version and the date agree everywhere: the newest dated entry of NEWS
# is the version of project(); the build's version is that one for a release
# and VERSION-N-gHASH for a commit after it; a release has no notes left
# "Not yet released" above its entry; `talvoran --version` prints the
# build's version, then the copyright of LICENSE, the licence and the
# warranty, as GNU programs do; and the manual page carries the version with
# its date: the day of SOURCE_DATE_EPOCH when the build was configured with
# one, else a release's NEWS entry's, else the day of the commit.
#   check_release.sh PROJECT_VERSION VERSION NEWS LICENSE PROGRAM MANUAL_PAGE
#     epoch=[SOURCE_DATE_EPOCH] commit=[THE COMMIT'S DATE, SECONDS]
set -eu
project=$1 version=$2 news=$3 license=$4 program=$5 page=$6 epoch=${7#epoch=} commit=${8#commit=}
failed=0
fail() { printf 'release: %s\n' "$*"; failed=$((failed + 1)); }

newest=$(grep -n -E '^[^ ]+ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$' "$news" | head -n 1)
newest_line=${newest%%:*} newest=${newest#*:}
news_version=${newest%% *}
news_date=$(printf '%s\n' "$newest" | sed 's/.*(\(.*\))/\1/')
[ "$news_version" = "$project" ] || fail "the newest entry of NEWS is \"$newest\", not version $project"
case $version in
  "$project") release=yes ;;
  "$project"-[0-9]*-g[0-9a-f]* | "$project"-g[0-9a-f]*) release="" ;;
  *) fail "the build's version $version is neither $project nor $project-N-gHASH" ;;
esac
# Notes written since the release stand above its entry; at the release
# itself (a commit the build knows) there are none.
if [ -n "${release:-}" ] && [ -n "$commit" ] && [ -n "$newest_line" ]; then
  unreleased=$(head -n "$((newest_line - 1))" "$news" | sed -n '/^Not yet released/,$p' | grep -c '^ *\*' || true)
  [ "$unreleased" -eq 0 ] || fail "release $version, yet NEWS has $unreleased notes \"Not yet released\" above its entry"
fi
if [ -n "$epoch" ]; then
  date=$(date -u -d "@$epoch" +%Y-%m-%d)
elif [ -z "${release:-}" ] && [ -n "$commit" ]; then
  date=$(date -u -d "@$commit" +%Y-%m-%d)
else
  date=$news_date
fi

shown=$("$program" --version) || fail "talvoran --version failed"
copyright=$(sed -n 's/^Copyright (c) //p' "$license" | head -n 1)
expected="talvoran $version
Copyright (C) $copyright
License MIT: <https://spdx.org/licenses/MIT.html>
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."
[ "$shown" = "$expected" ] || fail "talvoran --version prints:
$shown
not:
$expected"

title=$(grep '^\.TH ' "$page")
[ "$title" = ".TH TALVORAN 1 $date \"talvoran $version\" \"User Commands\"" ] ||
  fail "the manual page's title line is: $title (expected date $date, version $version)"

[ "$failed" -eq 0 ] || exit 1
echo "${release:+release }$version of $date: NEWS, talvoran --version and the manual page agree"
