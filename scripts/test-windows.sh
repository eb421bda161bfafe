#!/usr/bin/env bash
# Cross-builds the Windows console program and its tests with mingw-w64 into build/windows
# and runs the test suite there under wine. build/windows/TovraneConnector.exe and the DLLs
# beside it are the program as a user copies it to a Windows machine.
# Installs the Debian packages it needs when they are missing; the DLLs of libcurl and ICU
# are built once per machine (scripts/windows/build-libraries.sh). TOVRANE_JOBS caps the
# parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

# What the Linux build needs, and the cross-compilers, wine, and the tools that unpack Debian's
# source packages.
bash scripts/bootstrap.sh make dpkg-dev xz-utils locales g++-mingw-w64-x86-64-posix wine wine64

export TOVRANE_JOBS=${TOVRANE_JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
build=build/windows

bash scripts/windows/build-libraries.sh "$build/libraries"

echo "== build $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOVRANE_WERROR=$werror >/dev/null
# The prefix's wine server, which test discovery starts, ends with this script.
trap 'WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true' EXIT
cmake --build "$build" -j "$TOVRANE_JOBS"

echo "== test $build (under wine)"
(cd "$build" && ctest --output-on-failure -j "$TOVRANE_JOBS")
