#!/usr/bin/env bash
# Installs what is missing, builds the program (release, in build/) and starts it,
# saying first which installed packages of the lists have newer versions, and
# the command that brings them up. The program replaces this shell, so that
# the signals sent to the run reach it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_BUILD_TESTS=OFF
cmake --build build
tools/install-packages.sh --newer || true
exec build/program/pellorysafe "$@"
