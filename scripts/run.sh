#!/usr/bin/env bash
# Installs what is needed, builds the three programs and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLO_TESTS=OFF
cmake --build build -j "$(nproc)"
exec ./build/bin/Quarlo5_XE2 "$@"
