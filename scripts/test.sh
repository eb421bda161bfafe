#!/usr/bin/env bash
# Builds and runs every test: a Release build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the JSON reader's fuzzer for a bounded time.
# Set TOVRANE_FUZZ_SECONDS to fuzz longer (0 skips the fuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

run_suite() {  # <build dir> <cmake args...>
  local dir=$1; shift
  echo "== build $dir"
  cmake -S . -B "$dir" -G Ninja -DTOVRANE_WERROR=$werror "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== test $dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite build/release -DCMAKE_BUILD_TYPE=Release
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTOVRANE_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=clang++

if [ -x scripts/fuzz.sh ] && [ "${TOVRANE_FUZZ_SECONDS:-60}" != "0" ]; then
  bash scripts/fuzz.sh "${TOVRANE_FUZZ_SECONDS:-60}"
fi
