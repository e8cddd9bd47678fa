#!/usr/bin/env bash
# Installs what is missing, then builds the tests twice and runs them:
# - in build-test/, with AddressSanitizer and UndefinedBehaviorSanitizer,
#   warnings as errors: every test once, in a random order;
# - in build-release/, a Release build (the code as the program ships it;
#   the test code unoptimised) with the benchmarks beside it: every test
#   twice in one process, in two random orders, so that a test that depends
#   on the tests before it, or on what its own first run left behind, fails
#   here. Its allocator hands a freed block's address straight back, where
#   the sanitizer keeps freed memory apart: a test that judges an object by
#   its address, or reads what a finished function left on its stack, fails
#   here too.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/install-packages.sh
# git's hooks of this checkout: its commit subjects are held to one short
# line (docs/testing.md, "Commit messages"); its configuration alone.
tools/install-git-hooks.sh
# The reference check's stale rows (tests/codecs/reference: rows no file of
# their form needs on this machine's references), which each reference test
# program records in its tree; shown once both passes have ended.
stale_rows=(build-test/tests/codecs/reference build-release/tests/codecs/reference)
for folder in "${stale_rows[@]}"; do rm -f "$folder"/stale-rows-*.txt; done

# The processors this run may use (its affinity and its cgroup's quota, which
# nproc does not read) and how many times slower than the costs' machine
# this one computes (tools/test-machine.py), once for both trees: every
# entry's limit is of the machine's time, its time on the clock divided by
# that speed and by the stretch the load puts on the entry as it runs
# (tools/test-entry.py), and so are its tests' waits and watchdogs
# (docs/testing.md, "Limits"). A ZC_TEST_TIME_SCALE set before the run
# takes the speed's place.
machine=$(tools/test-machine.py) || machine=""
read -r processors machine_speed <<<"$machine" || true
processors=${processors:-$(nproc)}
export ZC_TEST_MACHINE_SPEED=${ZC_TEST_MACHINE_SPEED:-${machine_speed:-1}}
echo "The tests run on $processors processors; this machine takes $ZC_TEST_MACHINE_SPEED times the costs' machine's" \
  "time to compute (ZC_TEST_MACHINE_SPEED), and their limits follow the load as they run."

# A compiler cache, where one is installed, makes a developer's second run
# quick; CI starts from a clean clone without one.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The Release tree is set up, built and tested in the background from the
# start, beside the sanitizer tree and at the same priority: the two builds
# share the cores, and so do the two test passes, whose display tests spend
# most of their time waiting for the X server and the window manager while
# the other pass's tests use the cores. (A build at a lower priority would
# wait for as long as other work on the machine went on, and a process
# cannot take its priority back up without privilege.) Its output goes to
# two logs, the test pass's shown once the sanitizer pass has ended.
# Job control gives it a process group of its own, so that an interrupted
# run ends it too.
release_setup=(cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_WERROR=ON
  -DZC_BUILD_TESTS=ON -DZC_BUILD_BENCHMARKS=ON "${launcher[@]}")
mkdir -p build-release
release_log=build-release/release-build.log
release_tests_log=build-release/release-tests.log
rm -f "$release_tests_log"
set -m
{
  "${release_setup[@]}" && cmake --build build-release && cd build-release &&
    GTEST_SHUFFLE=1 GTEST_REPEAT=2 ctest --output-on-failure -j "$processors" >"../$release_tests_log" 2>&1
} </dev/null >"$release_log" 2>&1 &
release_run=$!
set +m
trap 'kill -TERM -- -"$release_run" 2>/dev/null || true' EXIT
echo "The Release tree builds and runs its tests in the background (its output: $release_log, $release_tests_log)."

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=ON \
  -DZC_BUILD_TESTS=ON -DZC_BUILD_BENCHMARKS=OFF "${launcher[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:handle_sigill=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# GoogleTest reads these from the environment, so every test program (the
# display ones behind with-xvfb.sh too) runs with its ctest settings. Each run
# prints its random seed; --gtest_random_seed=N repeats an order. The check
# that every test program also runs when started by hand, from another
# folder, is the same for both builds: it runs in the Release one.
# Both passes run, so that one run shows the failures of both.

status=0
if cmake --build build-test; then
  (cd build-test && GTEST_SHUFFLE=1 ctest --output-on-failure -j "$processors" -E '^test_programs_run_alone$') || status=1
else
  status=1
fi
# The Release pass's output once it has ended; without it, the tree's set-up
# or build failed.
release_status=0
wait "$release_run" || release_status=$?
if [ -e "$release_tests_log" ]; then
  cat "$release_tests_log"
else
  echo "The Release tree's set-up or build failed ($release_log):"
  tail -n 200 "$release_log"
fi
[ "$release_status" -eq 0 ] || status=1
stale=$(for folder in "${stale_rows[@]}"; do cat "$folder"/stale-rows-*.txt 2>/dev/null || true; done | sort -u)
if [ -n "$stale" ]; then
  echo "The reference check passed rows that this machine's references no longer need (a person decides whether"
  echo "each goes; docs/testing.md, \"The reference check\"):"
  echo "$stale"
fi
# Installed packages of the lists that the package lists as they stand have
# newer versions of, and the command that brings them up: a run installs
# what is missing and changes nothing else on the machine.
tools/install-packages.sh --newer || true
trap - EXIT
exit $status
