#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests, the fuzzer and the demo need.
# Installs only what is missing, so a second run does nothing and prints nothing. Names given
# as arguments are installed too.
set -euo pipefail

packages=(cmake ninja-build g++ clang clang-format
          libcurl4-openssl-dev libicu-dev googletest libgtest-dev
          python3 curl time)
packages+=("$@")  # more for a caller's own needs (scripts/test-windows.sh)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=false

# install_missing <package>...: installs those of the packages that are not installed.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "bootstrap: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if [ "$updated" = false ]; then
    $sudo apt-get update -qq >/dev/null
    updated=true
  fi
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "${packages[@]}"
# The sanitizers' and libFuzzer's runtime, which Debian packages per clang version: the one
# of the clang++ that the sanitizer and fuzzer builds use (14 on Debian 12).
clang_version=$(clang++ -dumpversion)
install_missing "libclang-rt-${clang_version%%.*}-dev"
