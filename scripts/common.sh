#!/usr/bin/env bash
# What the scripts that build, test and measure share; each sources this file from the top of
# the source tree. It sets `jobs`, the cap on parallel jobs, and `werror`, and defines the
# stages of test.sh and test-windows.sh: each shows one line while its output goes into a log
# under build/logs.

# TOVRANE_JOBS caps the parallel jobs (default: the number of processors); exported so that
# the scripts started from here keep to it.
jobs=${TOVRANE_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "TOVRANE_JOBS is '$jobs': it must be a whole number of 1 or more" >&2
  exit 2
fi
export TOVRANE_JOBS=$jobs

# -DTOVRANE_WERROR for the builds: warnings are errors in CI.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

logs=build/logs
started=$SECONDS
suites=()  # the JUnit files of the suites run so far

# stage_run <name> <log name> <program> [<argument>...]
# Prints the stage's name and runs the program with both its streams in
# build/logs/<log name>.log. When it fails, prints why (the whole log in CI, else its last
# 80 lines) and the log's path, and ends the script with status 1. The program is a program,
# a script or a function whose steps are joined by &&: bash ignores set -e in a function run
# as a condition, so a failing step in its middle would go unseen.
stage_run() {
  local name=$1 log=$logs/$2.log code=0
  shift 2
  mkdir -p "$logs"
  stage_started=$SECONDS
  printf '%-34s ' "$name"
  "$@" >"$log" 2>&1 </dev/null || code=$?
  [ "$code" -eq 0 ] && return 0
  echo "FAILED (exit status $code after $((SECONDS - stage_started)) s)"
  if [ "${CI:-}" = "true" ]; then
    echo "---- $log" >&2
    cat "$log" >&2
  else
    echo "---- the last 80 lines of $log" >&2
    tail -n 80 "$log" >&2
  fi
  echo "---- $name failed; its whole output is in $log" >&2
  exit 1
}

# stage_ok [<detail>]: ends the line of the stage that stage_run started.
stage_ok() {
  echo "ok ($((SECONDS - stage_started)) s)${1:+, $1}"
}

# stage <name> <log name> <program> [<argument>...]: a stage with nothing to add to its line.
stage() {
  stage_run "$@"
  stage_ok
}

# configure_and_build <build dir> <cmake arguments...>
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" && cmake --build "$dir" -j "$jobs"
}

# test_stage <name> <log name> <build dir>: runs the build's CTest suite; the line shows how
# many tests passed and were skipped.
test_stage() {
  local junit=$PWD/$logs/$2.xml
  rm -f "$junit"
  stage_run "$1" "$2" ctest --test-dir "$3" --output-on-failure -j "$jobs" --output-junit "$junit"
  suites+=("$junit")
  stage_ok "$(tally "$junit")"
}

# tally <JUnit file>...: "<n> tests passed[, <f> failed], <m> skipped (<count>: <reason>; ...)"
# over the files; a skipped test's reason is the message it gave GTEST_SKIP, up to its first
# colon.
tally() {
  python3 - "$@" <<'EOF'
import collections, re, sys
import xml.etree.ElementTree as ElementTree

passed = failed = 0
reasons = collections.Counter()
for path in sys.argv[1:]:
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.find("failure") is not None:
            failed += 1
            continue
        if case.find("skipped") is None:
            passed += 1
            continue
        output = case.findtext("system-out") or ""
        found = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", output, re.S)
        # Up to the first colon: what follows explains the reason at length.
        reason = " ".join(found.group(1).split()).split(": ")[0] if found else ""
        reasons[reason or "no reason given"] += 1
text = f"{passed} tests passed, " + (f"{failed} failed, " if failed else "") + f"{sum(reasons.values())} skipped"
if reasons:
    text += " (" + "; ".join(f"{count}: {reason}" for reason, count in reasons.items()) + ")"
print(text)
EOF
}

# summary <script> [<more>]: the last line of a run that passed.
summary() {
  local seconds=$((SECONDS - started)) count=${#suites[@]} noun=suites
  [ "$count" -eq 1 ] && noun=suite
  echo "$1 passed: $count $noun, $(tally "${suites[@]}")${2:+, $2}," \
    "$((seconds / 60)) min $((seconds % 60)) s in all"
}
