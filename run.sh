#!/usr/bin/env bash
# Installs what is missing, builds the program (release, in build/) and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

tools/install-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZC_BUILD_TESTS=OFF
cmake --build build
exec build/program/pellorysafe "$@"
