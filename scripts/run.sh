#!/usr/bin/env bash
# Sets up, builds the release preset and starts the app.
#
# Unless the banner and collection hosts are already set (VELMORA_BANNER_HOST,
# VELMORA_COLLECTION_HOST, or banner_host / collection_host in velmora.ini), it
# also starts velmora-services on a free port of 127.0.0.1 for this run, points
# the unset ones at it, and stops it when the app exits.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velmora velmora-services
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

ini="${XDG_CONFIG_HOME:-$HOME/.config}/pellucane/velmora/velmora.ini"
# A host counts as set when its variable exists (even empty: no host at all)
# or velmora.ini gives it a value.
host_is_set() {
  [ -n "${!1+x}" ] && return 0
  [ -f "$ini" ] && grep -Eq "^[[:space:]]*$2[[:space:]]*=[[:space:]]*[^[:space:]]" "$ini"
}
unset_hosts=()
host_is_set VELMORA_BANNER_HOST banner_host || unset_hosts+=(VELMORA_BANNER_HOST)
host_is_set VELMORA_COLLECTION_HOST collection_host || unset_hosts+=(VELMORA_COLLECTION_HOST)
if [ ${#unset_hosts[@]} -eq 0 ]; then
  exec ./build/release/app/velmora "$@"
fi

log=$(mktemp "${TMPDIR:-/tmp}/velmora-services.XXXXXX")
./build/release/services/server/velmora-services --port 0 >"$log" 2>&1 &
service=$!
stop_service() {
  kill "$service" 2>/dev/null || true
  wait "$service" 2>/dev/null || true
  rm -f "$log"
}
trap stop_service EXIT
trap 'exit 130' INT TERM

port=""
for _ in $(seq 200); do
  port=$(sed -nE '1s#^velmora-services listening on http://127\.0\.0\.1:([0-9]+)/$#\1#p' "$log")
  [ -n "$port" ] && break
  kill -0 "$service" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$port" ]; then
  cat "$log" >&2
  echo "velmora-services did not start" >&2
  exit 1
fi
for name in "${unset_hosts[@]}"; do export "$name=127.0.0.1:$port"; done
echo "velmora-services on 127.0.0.1:$port, reports at http://127.0.0.1:$port/reports"
status=0
./build/release/app/velmora "$@" || status=$?
exit "$status"
