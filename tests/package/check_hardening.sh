#!/bin/sh
# SPDX-License-Identifier: MIT
# Reads the hardening off the built program and its objects: a
# position-independent executable, full RELRO (BIND_NOW and a GNU_RELRO
# segment), the stack protector and the fortified calls it imports, the
# stack clash protection of every compile, and the processor's control-flow
# protection (x86 CET, ARM BTI and PAC) marked on every object. The linked
# program is marked only where everything it is linked from is: the C
# library's start files too, which Debian's are not (hardening-check says
# "Control flow integrity: no" for its own programs). So the program's own
# mark is read and told: marked, or not marked because these start files
# are not; a program left unmarked while the start files are marked fails.
#   check_hardening.sh PROGRAM BUILD_DIR FORTIFY PROCESSOR COMPILER
# FORTIFY is ON where _FORTIFY_SOURCE is expected (optimised, no sanitizers);
# COMPILER is the one that linked the program, which names its start files.
set -eu
program=$1 build=$2 fortify=$3 processor=$4 compiler=$5
failed=0
fail() { printf 'hardening: %s\n' "$*"; failed=$((failed + 1)); }

header=$(readelf -hW "$program")
dynamic=$(readelf -dW "$program")
segments=$(readelf -lW "$program")
# The name follows UND; on POWER a "[<localentry>: 8]" column comes before it.
imports=$(readelf --dyn-syms -W "$program" |
  awk '{ for (i = 1; i < NF; i++) if ($i == "UND") { name = $(i + 1); sub(/@.*/, "", name); print name } }')

printf '%s\n' "$header" | grep -q 'Type: *DYN' && printf '%s\n' "$dynamic" | grep -q 'FLAGS_1.*PIE' ||
  fail "not a position-independent executable"
printf '%s\n' "$dynamic" | grep -q -E '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "no BIND_NOW"
printf '%s\n' "$segments" | grep -q GNU_RELRO || fail "no GNU_RELRO segment"
printf '%s\n' "$imports" | grep -qx '__stack_chk_fail' || fail "no stack protector (__stack_chk_fail)"
fortified=$(printf '%s\n' "$imports" | grep -E '^__.*_chk$' | grep -v '^__stack_chk_fail$' || true)
if [ "$fortify" = ON ]; then
  [ -n "$fortified" ] || fail "no fortified calls (__*_chk): _FORTIFY_SOURCE missing"
fi

# Every compile of the program's own sources.
commands=$(grep '"command"' "$build/compile_commands.json" | grep -E 'talvoran(_[a-z]+)?\.dir/' || true)
[ -n "$commands" ] || fail "no compile of the program in $build/compile_commands.json"
flags="-fstack-protector-strong -fstack-clash-protection"
case $processor in
  x86_64 | AMD64 | amd64) flags="$flags -fcf-protection" feature='x86 feature: IBT, SHSTK' ;;
  aarch64 | arm64) flags="$flags -mbranch-protection=standard" feature='AArch64 feature: BTI, PAC' ;;
  *) feature="" ;;
esac
[ "$fortify" = ON ] && flags="$flags -D_FORTIFY_SOURCE=2"
for flag in $flags; do
  lacking=$(printf '%s\n' "$commands" | grep -c -v -e " $flag " || true)
  [ "$lacking" -eq 0 ] || fail "$lacking compiles without $flag"
done
if [ -n "$feature" ]; then
  # The objects the build makes now (compile_commands.json names them), not
  # those that a source since moved or removed left behind.
  objects=$(sed -n 's/.* -o \(CMakeFiles\/talvoran[^ ]*\.dir\/[^ ]*\.o\) -c .*/\1/p' \
    "$build/compile_commands.json")
  [ -n "$objects" ] || fail "no objects of the program named in $build/compile_commands.json"
  for object in $objects; do
    readelf -nW "$build/$object" | grep -q "$feature" || fail "$object is not marked $feature"
  done
  if readelf -nW "$program" | grep -q "$feature"; then
    linked="the program marked $feature"
  else
    unmarked=""
    for start in Scrt1.o crti.o crtn.o; do
      file=$("$compiler" -print-file-name=$start)
      [ -f "$file" ] || continue
      readelf -nW "$file" | grep -q "$feature" || unmarked="$unmarked $start"
    done
    if [ -n "$unmarked" ]; then
      linked="the program not marked $feature, as the C library's start files are not (${unmarked# })"
    else
      fail "the program is not marked $feature, yet its objects and the C library's start files are"
    fi
  fi
fi

[ "$failed" -eq 0 ] || exit 1
echo "hardening of $program: PIE, BIND_NOW, RELRO, stack protector$([ "$fortify" = ON ] && echo ", fortified calls ($(echo $fortified))"), stack clash protection${feature:+, every object compiled for $feature; $linked}"
