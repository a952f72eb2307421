#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (windows offscreen).
# The thread tests (suites named *Threads*) also run under ThreadSanitizer
# in a second build (QUARLO_TSAN=0 skips it); the full suite runs last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

if [ "${QUARLO_TSAN:-1}" = "1" ]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARLO_TSAN=ON -DQUARLO_TESTS=ON -DQUARLO_PCH=ON
  # Only the test binaries that hold thread suites are built here.
  bins=()
  for d in tests/*/; do
    name=$(basename "$d")
    grep -rqs "Threads" "$d" --include='*.cpp' && bins+=("test_$name")
  done
  if [ ${#bins[@]} -gt 0 ]; then
    targets=()
    for b in "${bins[@]}"; do targets+=(--target "$b"); done
    cmake --build build-tsan -j "$jobs" "${targets[@]}"
    for b in "${bins[@]}"; do
      TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
        "build-tsan/bin/$b" --gtest_filter='*Threads*' --gtest_brief=1
    done
  fi
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARLO_SANITIZE=ON -DQUARLO_TESTS=ON -DQUARLO_PCH=ON
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j "$jobs" --timeout 600
