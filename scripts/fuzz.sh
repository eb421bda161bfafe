#!/usr/bin/env bash
# Fuzzes the JSON reader for a number of seconds (default 60): builds the libFuzzer target with
# clang in build/fuzz and runs it on a seed corpus copied from the conformance files in
# tests/data/json-conformance. Fails on any crash; the crashing input is kept in
# build/fuzz/artifacts/. TOVRANE_JOBS caps the parallel jobs of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

seconds=${1:-60}
dir=build/fuzz

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVRANE_FUZZ=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target json_reader_fuzzer

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/json-conformance/*.json "$corpus"/
mkdir -p "$dir/artifacts"

echo "== fuzz the JSON reader for $seconds s"
"$dir/tests/fuzz/json_reader_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict=tests/fuzz/json.dict -artifact_prefix="$dir/artifacts/" "$corpus"
