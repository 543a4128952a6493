#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures a fresh build as a packager does, with CPPFLAGS, CXXFLAGS and
# LDFLAGS in the environment, and checks the command lines it would run:
# the user's flags are there, after the build type's -O2 and after every
# flag of the project's, so that they win; and warnings are no errors
# unless TALVORAN_WERROR asks for it.
#   check_user_flags.sh CMAKE SOURCE_DIR CXX_COMPILER
set -eu
cmake=$1 source=$2 compiler=$3
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
failed=0
fail() { printf 'user flags: %s\n' "$*"; failed=$((failed + 1)); }

# The flags after which a user's must come, each with the user's flag that
# undoes it.
compile_pairs="-O2:-O0 -fstack-protector-strong:-fno-stack-protector -ffp-contract=off:-ffp-contract=fast"
link_pairs="-Wl,-z,now:-Wl,-z,lazy -pie:-no-pie"
CPPFLAGS="-DUSER_CPPFLAG=1 -D_FORTIFY_SOURCE=1" CXXFLAGS="-O0 -fno-stack-protector -Wshadow -Wconversion -ffp-contract=fast" \
  LDFLAGS="-Wl,-z,lazy -no-pie" "$cmake" -S "$source" -B "$build" -G "Unix Makefiles" \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  > "$build/log" 2>&1 || { cat "$build/log"; fail "configuring failed"; exit 1; }

compile=$(grep '"command"' "$build/compile_commands.json" | grep '/app/main.cpp"' | sed 's/ -o .*//')
link=$(cat "$build/CMakeFiles/talvoran.dir/link.txt")
# after LINE FIRST SECOND: SECOND is on LINE, later than the last FIRST.
after() {
  printf '%s\n' "$1" | awk -v first=" $2 " -v second=" $3 " '{
    line = " " $0 " "; at = 0; s = line
    while ((i = index(s, first)) > 0) { at += i; s = substr(s, i + 1) }
    j = index(line, second); exit !(j > 0 && j > at) }'
}
for pair in $compile_pairs; do
  after "$compile" "${pair%%:*}" "${pair#*:}" || fail "compile: ${pair#*:} not after ${pair%%:*}"
done
# The fortification is left to a user who chooses it.
case $compile in *-U_FORTIFY_SOURCE*) fail "compile: the project's _FORTIFY_SOURCE beside the user's" ;; esac
after "$compile" "-DUSER_CPPFLAG=1" "-D_FORTIFY_SOURCE=1" || fail "compile: the user's _FORTIFY_SOURCE missing"
after "$compile" "-DNDEBUG" "-DUSER_CPPFLAG=1" || fail "compile: CPPFLAGS missing or not last"
for pair in $link_pairs; do
  after "$link" "${pair%%:*}" "${pair#*:}" || fail "link: ${pair#*:} not after ${pair%%:*}"
done
case " $compile " in *" -Werror "*) fail "compile: -Werror without TALVORAN_WERROR" ;; esac

"$cmake" -S "$source" -B "$build" -DTALVORAN_WERROR=ON > "$build/log" 2>&1 || { cat "$build/log"; exit 1; }
grep '"command"' "$build/compile_commands.json" | grep '/app/main.cpp"' | grep -q -e ' -Werror ' ||
  fail "TALVORAN_WERROR=ON: no -Werror"

if [ "$failed" -ne 0 ]; then
  printf 'compile: %s\nlink: %s\n' "$compile" "$link"
  exit 1
fi
echo "user flags: CPPFLAGS, CXXFLAGS and LDFLAGS last; -Werror only with TALVORAN_WERROR"
