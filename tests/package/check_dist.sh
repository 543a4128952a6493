#!/bin/sh
# SPDX-License-Identifier: MIT
# The release tarball as someone without the repository gets it: it holds
# one top folder talvoran-VERSION/ with exactly the files committed at HEAD
# (or, made from an unpacked tarball, the files of its MANIFEST) and its own
# .tarball-version and MANIFEST; and unpacked where there is no git (a
# stand-in that fails is first in PATH, and the folder is outside any
# repository), `make run` starts the program, `make test` passes,
# `make install` and `make uninstall` make a round trip, as in the
# repository, and `make dist` makes the same tarball again.
#   check_dist.sh SOURCE_DIR TARBALL
set -eu
source=$1 tarball=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf 'dist: %s\n' "$*"; exit 1; }
step() { printf 'dist: %s\n' "$*"; }

name=$(basename "$tarball" .tar.gz)
tar -xzf "$tarball" -C "$work"
[ "$(ls -A "$work")" = "$name" ] || fail "the tarball's top folders are: $(ls -A "$work"), not $name"
packed=$(cd "$work/$name" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ -f "$source/.tarball-version" ] && [ -f "$source/MANIFEST" ]; then
  committed=$({ sed 's/^[0-9a-f]*  //' "$source/MANIFEST"; echo MANIFEST; } | LC_ALL=C sort)
else
  committed=$({ git -C "$source" ls-tree -r --name-only HEAD; printf '%s\n' .tarball-version MANIFEST; } |
    LC_ALL=C sort)
fi
[ "$packed" = "$committed" ] || fail "the tarball's files differ from the sources' (-: the sources', +: packed):
$(printf '%s\n' "$committed" > "$work/committed"; printf '%s\n' "$packed" | diff "$work/committed" - || true)"
step "$name.tar.gz holds $name/ with the $(printf '%s\n' "$packed" | wc -l) files of the sources"

mkdir "$work/no-git"
cat > "$work/no-git/git" <<STUB
#!/bin/sh
echo "git \$*" >> "$work/git-calls"
echo "git: not here" >&2
exit 127
STUB
chmod +x "$work/no-git/git"
export PATH="$work/no-git:$PATH" GIT_CEILING_DIRECTORIES=$work
tree=$work/$name
run() { # run LOG COMMAND...: quiet unless it fails
  log=$1
  shift
  (cd "$tree" && "$@") > "$work/$log" 2>&1 || { tail -n 60 "$work/$log"; fail "$* failed"; }
}

run run.log make run < /dev/null
grep -q 'Which do you want to convert FROM?' "$work/run.log" || { cat "$work/run.log"; fail "make run did not show the menu"; }
step "make run builds the program and starts it"
run test.log make test
step "make test: $(grep -E 'tests passed' "$work/test.log")"
run install.log make install PREFIX=/usr DESTDIR="$work/stage"
installed=$(cd "$work/stage" && find . ! -type d | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "./usr/bin/talvoran ./usr/share/doc/talvoran/NEWS ./usr/share/doc/talvoran/README.md ./usr/share/man/man1/talvoran.1 " ] ||
  fail "make install put in place: $installed"
run uninstall.log make uninstall PREFIX=/usr DESTDIR="$work/stage"
left=$(cd "$work/stage" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
step "make install and make uninstall: a round trip"
run dist.log make dist
cmp -s "$tarball" "$tree/$name.tar.gz" || fail "make dist in the unpacked tarball made other bytes"
step "make dist there makes the same tarball again"
[ ! -s "$work/git-calls" ] || fail "the build from the tarball ran git: $(cat "$work/git-calls")"
step "no git was needed"
