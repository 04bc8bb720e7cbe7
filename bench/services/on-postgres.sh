#!/usr/bin/env bash
# Runs bench_services against a throw-away PostgreSQL: initdb into a temporary
# folder, a postmaster on a free port of 127.0.0.1 (as the postgres user when
# run as root), one database, stopped and removed at the end whatever happens.
#
#   bash bench/services/on-postgres.sh [bench_services options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bench=${BENCH_SERVICES:-$here/build/release/bench/services/bench_services}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
root=$(mktemp -d /tmp/velmora-bench-pg.XXXXXX)
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$root"
  as=(runuser -u postgres --)
fi
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$root/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$root"
}
trap stop EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as[@]}" "$bin/initdb" -D "$root/data" -U bench -A trust -E UTF8 --locale=C --no-sync >/dev/null
"${as[@]}" "$bin/pg_ctl" -D "$root/data" -l "$root/log" -w -t 60 \
  -o "-p $port -k $root -c listen_addresses=127.0.0.1 -c max_connections=100" start >/dev/null
"${as[@]}" "$bin/psql" -h 127.0.0.1 -p "$port" -U bench -d postgres -qc 'CREATE DATABASE reports' >/dev/null
"$bench" --db "postgresql://bench@127.0.0.1:$port/reports" "$@"
