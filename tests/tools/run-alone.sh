#!/bin/sh
# Starts each test program as a developer would by hand: from a folder of its
# own outside the build tree, with none of the variables the build's test
# runner could give it, running the first test of each of its suites (so
# every suite finds its fixtures, fonts and tools), and leaving nothing in
# that folder. The instances of a typed
# suite (Suite/0, Suite/1, ...) share one fixture: the first one stands for
# them all.
#   run-alone.sh PROGRAM... [--display PROGRAM...]
# Programs after --display run on a private X server (with-xvfb.sh). The
# programs run side by side, as many at a time as there are processors
# (RUN_ALONE_JOBS sets another number): one after the other they would take
# longer than any other test.
set -u
here=$(cd "$(dirname "$0")" && pwd)

first_test_of_each_suite() {
  "$1" --gtest_list_tests | awk '
    /^[^ ]/ { suite = $1; family = suite; sub(/\/[0-9]+\.$/, ".", family); taken = seen[family]++; next }
    /^  / && !taken { printf "%s%s%s", sep, suite, $1; sep = ":"; taken = 1 }'
}

# A program's output without its passed tests: every line of a test that
# failed or never ended (a crash, a hang), and all that came outside tests.
failed_output() {
  awk '
    /^\[ RUN      \]/ { held = $0 "\n"; inside = 1; next }
    inside && /^\[       OK \]/ { held = ""; inside = 0; next }
    inside && /^\[  FAILED  \]/ { printf "%s%s\n", held, $0; held = ""; inside = 0; next }
    inside { held = held $0 "\n"; next }
    { print }
    END { printf "%s", held }' "$1"
}

# One program: run-alone.sh --one yes|no PROGRAM (yes: on a display).
if [ "${1:-}" = "--one" ]; then
  display=$2
  program=$3
  filter=$(first_test_of_each_suite "$program")
  folder=$(mktemp -d)
  (
    cd "$folder" || exit 1
    # GTEST_REPEAT too: one run shows whether the program finds what it
    # needs, and the runner's shuffled, repeated pass would double it.
    # TMPDIR too: a developer's shell seldom sets it, and the program's own
    # temporary folder is then the system's, /tmp, where the fixtures of
    # another user must be made all the same.
    unset ZC_TEST_SOURCE_DIR ZC_TEST_OUTPUT_DIR FONTCONFIG_FILE IMAGE_TOOL ZCX_TOOL GTEST_TOTAL_SHARDS \
      GTEST_SHARD_INDEX ZC_SHARD_COUNT ZC_SHARD_INDEX ZC_TEST_COSTS GTEST_REPEAT TMPDIR
    if [ "$display" = yes ]; then
      sh "$here/../platform/gtk/with-xvfb.sh" "$program" --gtest_filter="$filter"
    else
      "$program" --gtest_filter="$filter"
    fi
  ) >"$folder.log" 2>&1
  status=$?
  # What it makes goes to the build tree or a folder of its own, never to
  # the folder it was started in (a developer's checkout, say).
  left=$(ls -A "$folder")
  if [ $status -eq 0 ] && [ -n "$left" ]; then
    echo "run-alone: $program left files in the folder it was started in ($folder):" $left >&2
    status=1
  elif [ $status -ne 0 ]; then
    echo "run-alone: $program failed ($status) started from $folder:" >&2
    failed_output "$folder.log" >&2
  else
    echo "run-alone: $program passed"
  fi
  rm -rf "$folder" "$folder.log"
  [ $status -eq 0 ]
  exit $?
fi

jobs=${RUN_ALONE_JOBS:-$(nproc)}
display=no
for program in "$@"; do
  if [ "$program" = "--display" ]; then
    display=yes
    continue
  fi
  printf '%s\n%s\n' "$display" "$program"
done | xargs -d '\n' -n 2 -P "$jobs" sh "$0" --one
