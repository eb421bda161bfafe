#!/usr/bin/env bash
# The connector's main job, end to end on this machine: builds the connector and the loopback
# stand-in of the fax service, sends a two-destination fax job to the stand-in, shows the
# answer and what the service received, then lists the contacts and tests the connection.
# Everything lives in a temporary directory that is removed at the end, and the stand-in is
# stopped on exit (it also stops by itself after five minutes). TOVRANE_JOBS caps the
# parallel jobs of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/common.sh
bash scripts/bootstrap.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/tovrane-demo.XXXXXX")
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" 2>/dev/null || true
    wait "$standin_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== building the connector and the stand-in service (Release, build/release)"
build_log="$work/build.log"
if ! { cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build build/release -j "$jobs" --target TovraneConnector standin; } >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "demo: the build failed" >&2
  exit 1
fi
connector="$root/build/release/TovraneConnector"

# The stand-in listens on 127.0.0.1 on a port of the system's choice and writes each request
# it receives, byte for byte, into the record directory.
build/release/tests/standin/standin --port-file "$work/port" --record-dir "$work/requests" \
  --time-limit 300 &
standin_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$standin_pid" 2>/dev/null || { echo "demo: the stand-in did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/port" ] || { echo "demo: the stand-in gave no port" >&2; exit 1; }
port=$(cat "$work/port")
echo "   stand-in service listening on http://127.0.0.1:$port/REST"

# The input files, as the host application would write them.
cd "$work"
cat >global.json <<EOF
{
  "apiBaseUrl": "http://127.0.0.1:$port/REST",
  "username": "demo@example.com",
  "password": "demo-password",
  "productId": "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0",
  "csid": "Demo Office",
  "coverPage": true
}
EOF
printf 'Hello from the TovraneConnector demo.\nThis page travels as a file part.\n' >letter.txt
cat >job.json <<'EOF'
{
  "documents": [{"name": "letter.txt", "path": "letter.txt"}],
  "deliveryProtocol": "fax",
  "destinations": [
    {"to": "+1 (555) 010-0101", "toName": "Ada", "toCompanyName": "Engines Ltd"},
    {"to": "555-0102", "toName": "Alan", "toCompanyName": null}
  ],
  "sender": "sender@example.com",
  "subject": "Demo fax"
}
EOF
echo '{"ownerEmailAddress": "demo@example.com"}' >contacts.json

# Runs the connector with the given arguments, shows the command line, its answer and its
# exit code. The answer's CR LF line ends are shown as plain line ends.
run() {
  echo "\$ TovraneConnector $*"
  local code=0
  "$connector" "$@" >answer.txt || code=$?
  tr -d '\r' <answer.txt
  echo "(exit code $code)"
}

# A recorded request with CR LF shown as plain line ends and the password's value hidden.
show_request() {
  tr -d '\r' <"$1" | awk '
    hide == 2 { print "********"; hide = 0; next }
    hide == 1 { print; hide = 2; next }
    /name=Password$/ { print; hide = 1; next }
    { gsub(/Password=[^&]*/, "Password=********"); print }'
}

echo
echo "== 1. fax create: one job, two destinations"
run fax create --global-settings global.json --job-settings job.json
requests=("$work"/requests/request-*.http)
echo
echo "-- the service received ${#requests[@]} requests:"
for request in "${requests[@]}"; do
  number=$(tr -d '\r' <"$request" | awk 'found { print; exit } /name=Numbers1$/ { getline; found = 1 }')
  printf '   %s   (Numbers1: %s)\n' "$(head -n1 "$request" | tr -d '\r')" "$number"
done
echo
echo "-- the first request in full (the password is hidden here):"
show_request "${requests[0]}" | sed 's/^/   | /'

echo
echo "== 2. contact list: the stand-in's two contacts, names joined and numbers cut to digits"
run contact list --global-settings global.json --contact-settings contacts.json

echo
echo "== 3. info list --ping: the connection test"
run info list --ping --global-settings global.json

echo
echo "-- every request the stand-in received:"
for request in "$work"/requests/request-*.http; do
  echo "   $(head -n1 "$request" | tr -d '\r')"
done
