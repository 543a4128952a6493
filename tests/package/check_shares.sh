#!/bin/sh
# SPDX-License-Identifier: MIT
# The runner of a check in shares: the totals of every share's counts, a
# failing share failing the whole and named, a wrong count of shares
# refused, and a stop ending every share it started.
#   check_shares.sh SOURCE_DIR
set -eu
runner=$1/tests/tools/run_in_shares.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# A check of its own share: 10 + K things, K mismatches found in share 1
# when asked to find them, a pid file when asked to sleep.
cat > "$work/check" <<'CHECK'
#!/bin/sh
mode=$1
share=$2
k=${share%/*}
found=0
[ "$mode" = mismatch ] && [ "$k" = 1 ] && found=1
[ "$mode" = sleep ] && { echo $$ > "$WORK/pid.$k"; exec sleep 60; }
echo "$((10 + k)) things compared with the other, $found mismatches"
echo "7 others compared with the steps', 0 mismatches"
[ "$found" = 0 ]
CHECK
chmod +x "$work/check"
export WORK="$work"

if out=$(sh "$runner" 3 "$work/check" pass 2>&1); then
  printf '%s\n' "$out" | grep -qx "in all: 33 things compared with the other, 0 mismatches" ||
    fail "the totals of three shares: $out"
  printf '%s\n' "$out" | grep -qx "in all: 21 others compared with the steps', 0 mismatches" ||
    fail "the second kind of count: $out"
  printf '%s\n' "$out" | grep -qx "share 2/3: 12 things compared with the other, 0 mismatches" ||
    fail "a share's own lines: $out"
else
  fail "three passing shares failed: $out"
fi

if out=$(sh "$runner" 3 "$work/check" mismatch 2>&1); then
  fail "a share with a mismatch passed: $out"
else
  printf '%s\n' "$out" | grep -q "the shares 1 of 3 failed" || fail "the failing share is not named: $out"
  printf '%s\n' "$out" | grep -qx "in all: 33 things compared with the other, 1 mismatches" ||
    fail "the totals with a mismatch: $out"
fi

for n in 0 x ''; do
  status=0
  sh "$runner" "$n" "$work/check" pass > /dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "N '$n' gave status $status, not 2"
done

# A stop while the shares run ends them all, and the runner with 143. (A
# break takes the same way out; a job started in the background here
# ignores it, so the test sends the stop.)
sh "$runner" 2 "$work/check" sleep > /dev/null 2>&1 &
runner_pid=$!
i=0
while [ ! -f "$work/pid.0" ] || [ ! -f "$work/pid.1" ]; do
  i=$((i + 1))
  [ $i -lt 100 ] || { fail "the shares did not start"; break; }
  sleep 0.1
done
kill -TERM $runner_pid
status=0
wait $runner_pid || status=$?
[ "$status" = 143 ] || fail "a stop gave status $status, not 143"
# A share that has ended may stay a zombie until whoever inherits it reaps
# it: only a process in another state still runs. Each may take a moment.
runs() {
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
for f in "$work"/pid.*; do
  [ -f "$f" ] || continue
  pid=$(cat "$f")
  i=0
  while runs "$pid" && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  if runs "$pid"; then
    fail "share $pid still runs after the stop"
    kill "$pid" 2>/dev/null || true
  fi
done

[ $failed = 0 ] && echo "the shares' runner: all checks passed"
exit $failed
