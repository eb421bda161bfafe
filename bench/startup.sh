#!/usr/bin/env bash
# Builds the connector (Release) and prints the median start-up time of its offline paths
# beside /bin/true's, measured in the same run. TOVRANE_JOBS caps the parallel jobs of the
# build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs" --target TovraneConnector >/dev/null
python3 bench/startup.py build/release/TovraneConnector "${1:-500}"
