#!/usr/bin/env bash
# Builds the connector and shows its settings table.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target TovraneConnector >/dev/null
build/release/TovraneConnector settings list
