#!/usr/bin/env bash
# Cross-builds the Windows console program and its tests with mingw-w64 into build/windows
# and runs the test suite there under wine. build/windows/TovraneConnector.exe and the DLLs
# beside it are the program as a user copies it to a Windows machine.
# Installs the Debian packages it needs when they are missing; the DLLs of libcurl and ICU
# are built once per machine (scripts/windows/build-libraries.sh). TOVRANE_JOBS caps the
# parallel jobs (default: the number of processors).
# Shows one line per stage and ends with one summary line; each stage's output is kept in
# build/logs/windows-<stage>.log (the suite's results in build/logs/windows-test.xml), and a
# stage that fails prints the end of its log (all of it in CI) and the log's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=build/windows

# What the Linux build needs, and the cross-compilers, wine, and the tools that unpack Debian's
# source packages.
stage "packages" windows-packages bash scripts/bootstrap.sh make dpkg-dev xz-utils locales \
  g++-mingw-w64-x86-64-posix wine wine64
stage "libraries $build/libraries" windows-libraries \
  bash scripts/windows/build-libraries.sh "$build/libraries"

# The prefix's wine server, which test discovery starts, ends with this script.
trap 'WINEPREFIX=$PWD/$build/wine wineserver -k 2>/dev/null || true' EXIT
stage "build $build" windows-build configure_and_build "$build" \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DTOVRANE_WERROR=$werror
test_stage "test $build (under wine)" windows-test "$build"

summary "test-windows.sh"
