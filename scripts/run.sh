#!/usr/bin/env bash
# Installs what is needed, builds the three programs (and the simulated logger
# for trying them without one) and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Each target compiled as one unit, as the tests build them: the headers are
# parsed once per target, not once per source.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARLO_TESTS=OFF -DQUARLO_UNITY=ON -DQUARLO_PCH=OFF
cmake --build build -j "$(nproc)" --target Quarlo5_XE2 QuarloConverter Quarlo5_Uninstall quarlo_sim
exec ./build/bin/Quarlo5_XE2 "$@"
