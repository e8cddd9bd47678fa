#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors (in build-test/), and runs
# them shuffled and repeated: every test runs twice in one process, in two
# random orders, so that a test that depends on the tests before it, or on
# what its own first run left behind, fails here.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/install-packages.sh
# A compiler cache, where one is installed, makes a developer's second run
# quick; CI starts from a clean clone without one.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZC_SANITIZE=ON -DZC_WERROR=ON \
  -DZC_BUILD_TESTS=ON -DZC_BUILD_BENCHMARKS=ON "${launcher[@]}"
cmake --build build-test

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd build-test
# GoogleTest reads these from the environment, so every test program (the
# display ones behind with-xvfb.sh too) runs with its ctest settings. Each run
# prints its random seed; --gtest_random_seed=N repeats an order.
GTEST_SHUFFLE=1 GTEST_REPEAT=2 ctest --output-on-failure -j "$(nproc)"
