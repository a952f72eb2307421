#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (windows offscreen).
# The thread tests (suites named *Threads*) also run under ThreadSanitizer
# in a second build (QUARLO_TSAN=0 skips it); the full suite runs last.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step says how long it took; the CPU time of all of it is given last.
started=$(date +%s)
step_start=$started
step() {
  local now
  now=$(date +%s)
  echo "== $1: $((now - step_start)) s (total $((now - started)) s)"
  step_start=$now
}
trap 'echo "== CPU time (user, system) of the shell and of everything it ran:"; times' EXIT
bash scripts/install-deps.sh
step "packages"
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Both builds: unity (the sources of a target are compiled as one, so the Qt,
# standard and test headers are parsed once per target); line tables only (-g1: a sanitizer's stack trace still names
# function, file and line, and compiles, links and build folders are
# smaller); no precompiled headers (with the sanitizers each target's
# header file is some 200 MB, and loading it costs a compile more than
# parsing the headers does); ccache where it is installed. Where each compile
# job has 4 GB of memory, the compiler sweeps its heap only once it holds 1 GB
# (not 128 MB): a twentieth less processor time for the build, the largest
# compile some 3.3 GB in place of 3.
debug_flags=-g1
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
if [ -n "$avail_kb" ] && [ $((avail_kb / jobs)) -ge 4000000 ]; then
  debug_flags+=" --param=ggc-min-heapsize=1048576"
fi
common=(-G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$debug_flags" -DQUARLO_TESTS=ON -DQUARLO_PCH=OFF -DQUARLO_UNITY=ON)
if command -v ccache >/dev/null 2>&1; then
  common+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

tsan_pids=()
tsan_bins=()
if [ "${QUARLO_TSAN:-1}" = "1" ]; then
  cmake -S . -B build-tsan "${common[@]}" -DQUARLO_TSAN=ON
  # Only the test binaries that hold thread suites are built here, each of
  # the sources that hold one (cmake/Quarlo.cmake).
  for d in tests/*/; do
    name=$(basename "$d")
    grep -rqs "Threads" "$d" --include='*.cpp' && tsan_bins+=("test_$name")
  done
  if [ ${#tsan_bins[@]} -gt 0 ]; then
    targets=()
    for b in "${tsan_bins[@]}"; do targets+=(--target "$b"); done
    cmake --build build-tsan -j "$jobs" "${targets[@]}"
    step "ThreadSanitizer build"
    # The thread suites mostly wait (on threads, child processes, the disk):
    # they run side by side, and beside the sanitizer build below; none of
    # them holds the program to a time, so the build runs at the ordinary
    # priority (at a lower one, other work on a shared machine would starve
    # it). Their output is shown when they are done.
    for b in "${tsan_bins[@]}"; do
      TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
        "build-tsan/bin/$b" --gtest_filter='*Threads*' --gtest_brief=1 > "build-tsan/$b.log" 2>&1 &
      tsan_pids+=($!)
    done
  fi
fi

tsan_result() {
  local failed=0 i
  for i in "${!tsan_pids[@]}"; do
    local rc=0
    wait "${tsan_pids[$i]}" || rc=$?
    echo "== ThreadSanitizer: ${tsan_bins[$i]} --gtest_filter='*Threads*' (exit $rc)"
    cat "build-tsan/${tsan_bins[$i]}.log"
    [ "$rc" -eq 0 ] || failed=1
  done
  tsan_pids=()
  return "$failed"
}

status=0
cmake -S . -B build-test "${common[@]}" -DQUARLO_SANITIZE=ON
cmake --build build-test -j "$jobs" || status=$?
step "AddressSanitizer build"
tsan_result || { echo "ThreadSanitizer thread suites failed"; exit 1; }
step "ThreadSanitizer thread suites (after the build)"
[ "$status" -eq 0 ] || exit "$status"

# No record of where each block was allocated and freed: keeping one costs every
# malloc of the run an eighth more processor time. A report still names the bad
# access and where it happened; rerun that test with
# ASAN_OPTIONS=malloc_context_size=30 to see where the block came from and went.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:malloc_context_size=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The longest tests first, so that no long one starts near the end: a new
# folder starts from the figures of a run on a two-core machine (names that
# are gone are ignored, new tests come after these).
mkdir -p build-test/Testing/Temporary
[ -f build-test/Testing/Temporary/CTestCostData.txt ] || cp tests/ctest_costs.txt build-test/Testing/Temporary/CTestCostData.txt
# Most tests wait (on a simulated logger, a timer, the disk) more than they
# compute: at least eight run at once however few the processors (on two busy
# ones, the whole suite in some 11 minutes), one per processor on larger
# machines (more than that crowds the tests that answer within a time), and no
# more than the free memory holds at some 400 MB a test.
test_jobs=$(( jobs > 8 ? jobs : 8 ))
free_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)
if [ -n "$free_kb" ] && [ $((free_kb / 400000)) -lt "$test_jobs" ]; then
  test_jobs=$((free_kb / 400000))
fi
[ "$test_jobs" -ge 1 ] || test_jobs=1
tests_rc=0
ctest --test-dir build-test --output-on-failure -j "$test_jobs" --timeout 600 || tests_rc=$?
if [ "$tests_rc" -ne 0 ]; then
  # Again at the very end, where a short view of the log still shows them:
  # each failed test of each failed shard, the test a shard stopped in (a
  # crash, a time-out), and the first thing a failed test said.
  echo "== Failed:"
  awk '/^[0-9]+\/[0-9]+ Test: / { shard = $3; running = "" }
       /^\[ RUN      \] / { running = $4 }
       /^\[       OK \] |^\[  SKIPPED \] / { running = "" }
       /^\[  FAILED  \] [^ ]+(, where| \()/ { sub(/,$/, "", $4); print "  " shard ": " $4; running = "" }
       /^Test Failed/ && running != "" { print "  " shard ": stopped in " running; running = "" }' \
    build-test/Testing/Temporary/LastTest.log 2>/dev/null || true
  echo "== The first failure (an AddressSanitizer report names where its block was allocated"
  echo "   and freed when the test is run again with ASAN_OPTIONS=malloc_context_size=30):"
  grep -m1 -A9 -E ': Failure$|ERROR: AddressSanitizer|runtime error:' \
    build-test/Testing/Temporary/LastTest.log 2>/dev/null | cut -c1-300 || true
  exit "$tests_rc"
fi
step "tests"
