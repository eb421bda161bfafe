#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own (never ~/.wine), without wine's
# debug output and with a UTF-8 locale, so that arguments and output keep their bytes:
#   wine-run.sh <prefix folder> <program.exe> [arguments...]
# CMake uses it as the emulator of every program it builds for Windows (test discovery,
# CTest). The first call starts the prefix's wine server, which stays up for ten minutes
# after its last program ends, and boots the prefix, both with their output detached:
# services that wine starts with the first program would otherwise keep the caller's output
# pipe open and the caller would wait for them. Stop the server with
#   WINEPREFIX=<prefix folder> wineserver -k
set -euo pipefail

prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8
# A locale the caller names in LC_ALL stays (wine takes the user's culture from it) if it is
# a UTF-8 one.
case "${LC_ALL:-}" in
  *.UTF-8 | *.utf8) ;;
  *) unset LC_ALL ;;
esac

mkdir -p "$prefix"
{
  flock 9
  status=0
  wineserver -p600 </dev/null >/dev/null 2>&1 9>&- || status=$?
  # 0: started now, so the prefix is booted (made, the first time) and its services started
  # before any program runs; 2: already running, booted by the call that started it.
  if [ "$status" -eq 0 ]; then
    wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
} 9>"$prefix.lock"

exec wine "$@"
