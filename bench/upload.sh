#!/usr/bin/env bash
# Builds the connector and the stand-in service (Release), then uploads a document of 64 MiB
# to the stand-in's sink with `fax create` and with curl sending the same multipart fields,
# to 1 and to 5 destinations, and prints the time ratio to curl and the peak memory beyond
# the process's base as a multiple of the document size (see upload.py).
# Arguments: [document MiB] [pairs]. TOVRANE_BENCH_BUILD names the build directory;
# TOVRANE_JOBS caps the parallel jobs of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/bootstrap.sh
build=${TOVRANE_BENCH_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target TovraneConnector standin >/dev/null
python3 bench/upload.py "$build/TovraneConnector" "$build/tests/standin/standin" "${1:-64}" "${2:-15}"
