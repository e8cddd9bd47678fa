#!/usr/bin/env bash
# tests/platform/gtk/with-xvfb.sh, run with a stand-in X server on the PATH:
# a test program's status is the run's, and a server that does not stop on
# SIGTERM (Xvfb asleep in its wait for clients) is killed within the stop's
# limit, not waited for without one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script="$here/../platform/gtk/with-xvfb.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in says its display as Xvfb does (-displayfd 3) and then sleeps,
# SIGTERM ignored or not as the case says.
cat >"$work/bin/Xvfb" <<'STANDIN'
#!/bin/sh
[ "${STANDIN_IGNORES_TERM:-0}" = 1 ] && trap '' TERM
echo 99 >&3
exec sleep 90
STANDIN
chmod +x "$work/bin/Xvfb"

# scaled_seconds: seconds of this entry's machine time on the clock.
. "$here/scaled-seconds.sh"

failed=0
# what, whether the server ignores SIGTERM, the program, its status, the
# least seconds on the clock the run may take and the most of the
# machine's time (the stop's limit is 10 s of the machine's time, counted
# at the scale a case gives), and the scale for limits of the case's clock
# (tools/test-entry.py; none where empty). A server not killed at the
# stop's limit sleeps 90 s, past the cases' timeout of 60.
clock="$work/clock"
while IFS='|' read -r what ignores program expected least most scale; do
  clock_file=""
  if [ -n "$scale" ]; then
    echo "0 0 1000000 $scale" >"$clock"
    clock_file=$clock
  fi
  start=$(date +%s)
  status=0
  STANDIN_IGNORES_TERM=$ignores PATH="$work/bin:$PATH" ZC_TEST_TIME_SCALE=1 ZC_TEST_CLOCK=$clock_file \
    timeout 60 sh "$script" sh -c "$program" >"$work/out" 2>&1 || status=$?
  took=$(($(date +%s) - start))
  most_on_the_clock=$(scaled_seconds "$most")
  if [ "$status" != "$expected" ] || [ "$took" -lt "$least" ] || [ "$took" -gt "$most_on_the_clock" ]; then
    echo "FAILED: $what: status $status (expected $expected) after $took s ($least to $most_on_the_clock s)"
    sed 's/^/  /' "$work/out"
    failed=1
  else
    echo "ok: $what: status $status after $took s"
  fi
done <<'CASES'
a server that stops, a program that passes|0|test "$DISPLAY" = :99|0|0|5|
a server that stops, a program that fails|0|exit 3|3|0|5|
a server deaf to SIGTERM, a program that passes|1|true|0|9|20|
a server deaf to SIGTERM, a program that fails|1|exit 3|3|9|20|
a server deaf to SIGTERM, the entry's clock at a scale of 1.5 for limits|1|true|0|14|30|1500000
CASES
exit $failed
