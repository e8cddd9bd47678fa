#!/bin/sh
# Starts each test program as a developer would by hand: from a folder of its
# own outside the build tree, with none of the variables the build's test
# runner could give it, running the first test of each of its suites (so
# every suite finds its fixtures, fonts and tools).
#   run-alone.sh PROGRAM... [--display PROGRAM...]
# Programs after --display run on a private X server (with-xvfb.sh).
set -u
here=$(cd "$(dirname "$0")" && pwd)
xvfb="$here/../platform/gtk/with-xvfb.sh"
display=no
failed=0

first_test_of_each_suite() {
  "$1" --gtest_list_tests | awk '
    /^[^ ]/ { suite = $1; taken = 0; next }
    /^  / && !taken { printf "%s%s%s", sep, suite, $1; sep = ":"; taken = 1 }'
}

for program in "$@"; do
  if [ "$program" = "--display" ]; then
    display=yes
    continue
  fi
  filter=$(first_test_of_each_suite "$program")
  folder=$(mktemp -d)
  (
    cd "$folder" || exit 1
    unset ZC_TEST_SOURCE_DIR ZC_TEST_OUTPUT_DIR FONTCONFIG_FILE IMAGE_TOOL ZCX_TOOL GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
    if [ "$display" = yes ]; then
      sh "$xvfb" "$program" --gtest_filter="$filter"
    else
      "$program" --gtest_filter="$filter"
    fi
  ) >"$folder.log" 2>&1
  status=$?
  if [ $status -ne 0 ]; then
    echo "run-alone: $program failed ($status) started from $folder:" >&2
    tail -n 40 "$folder.log" >&2
    failed=1
  else
    echo "run-alone: $program passed"
  fi
  rm -rf "$folder" "$folder.log"
done
exit $failed
