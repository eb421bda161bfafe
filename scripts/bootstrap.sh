#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the fuzzer and the demo need.
# Installs only what is missing, so a second run does nothing and prints nothing. Names given
# as arguments are installed too.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev clang-format
          libcurl4-openssl-dev libicu-dev googletest libgtest-dev
          python3 curl time)
packages+=("$@")  # more for a caller's own needs (scripts/test-windows.sh)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "bootstrap: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
