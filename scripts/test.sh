#!/usr/bin/env bash
# Builds and runs every test: a Release build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the JSON reader's fuzzer for a bounded time.
# Shows one line per stage and ends with one summary line; each stage's output is kept in
# build/logs/<stage>.log (and the suites' results in build/logs/<suite>.xml), and a stage
# that fails prints the end of its log (all of it in CI) and the log's path.
# Set TOVRANE_FUZZ_SECONDS to fuzz longer (0 skips the fuzzer); TOVRANE_JOBS caps the
# parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

fuzz_seconds=${TOVRANE_FUZZ_SECONDS:-60}

stage "packages" packages bash scripts/bootstrap.sh

stage "build build/release" release-build \
  configure_and_build build/release -DTOVRANE_WERROR=$werror -DCMAKE_BUILD_TYPE=Release
test_stage "test build/release" release-test build/release

stage "build build/sanitize" sanitize-build \
  configure_and_build build/sanitize -DTOVRANE_WERROR=$werror -DCMAKE_BUILD_TYPE=Debug \
  -DTOVRANE_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  test_stage "test build/sanitize" sanitize-test build/sanitize

if [ "$fuzz_seconds" = "0" ]; then
  fuzzed="fuzzer skipped (TOVRANE_FUZZ_SECONDS=0)"
else
  stage_run "fuzz the JSON reader ${fuzz_seconds} s" fuzz bash scripts/fuzz.sh "$fuzz_seconds"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/fuzz.log")
  fuzzed="${runs:-?} fuzz runs"
  stage_ok "${runs:-?} runs"
fi

summary "test.sh" "$fuzzed"
