#!/usr/bin/env bash
# Sets everything up, checks the source layout (.clang-format), builds and runs every test: the normal
# build, the 32-bit layout check of the boundary records, the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, the tests of the check's threads under ThreadSanitizer, and a short
# bounded run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT
# Runs a stage's command, keeping its output for the closing count.
run_logged() {
  local log="$LOGS/$1.log"; shift
  "$@" 2>&1 | tee "$log"
  return "${PIPESTATUS[0]}"
}
# Sums the numbers that the sed expression $1 picks out of the logs named after it.
sum_of() {
  local expr=$1; shift
  sed -n "$expr" "$@" | awk '{s += $1} END {print s + 0}'
}

echo "== source layout (.clang-format)"
bash scripts/check-format.sh

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_WERROR=ON >/dev/null
cmake --build build -j"$JOBS"
run_logged ctest-normal ctest --test-dir build -j"$JOBS" --output-on-failure --timeout 600

echo "== 32-bit layout of the boundary records"
bash scripts/check-abi32.sh

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_SANITIZE=ON -DZV_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_odr_violation=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/scripts/lsan.supp" \
  run_logged ctest-asan ctest --test-dir build-asan -j"$JOBS" --output-on-failure --timeout 900

echo "== the check's threads under ThreadSanitizer (their tests only)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TSAN=ON -DZV_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$JOBS" --target test_speller
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1 \
  run_logged tsan build-tsan/tests/test_speller --gtest_filter='ParallelCheck.*'

echo "== fuzzers (bounded)"
FUZZ_SECONDS=${FUZZ_SECONDS:-20} run_logged fuzz bash scripts/fuzz.sh

# One closing line over every stage: the two ctest suites, the ThreadSanitizer tests, and each fuzzer
# that ran clean counted as one.
suites=$(sum_of 's/.*tests failed out of \([0-9]*\).*/\1/p' "$LOGS"/ctest-*.log)
threads=$(sum_of 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$LOGS/tsan.log")
fuzzers=$(sum_of 's/^fuzz: \([0-9]*\) fuzzers ran clean$/\1/p' "$LOGS/fuzz.log")
echo "tests: $((suites + threads + fuzzers)) passed, 0 failed"
