#!/usr/bin/env bash
# Installs, builds and runs the whole test suite headless, on SQLite and on a throwaway
# PostgreSQL cluster started here and stopped at the end.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/ostrevan-pg.XXXXXX)
chown postgres "$pgdir"
port=$((20000 + RANDOM % 20000))
as_postgres() { runuser -u postgres -- "$@"; }
as_postgres "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres >/dev/null
as_postgres "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w \
  -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
stop_pg() { as_postgres "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$pgdir"; }
trap stop_pg EXIT

export QVDATA_TEST_PG="postgresql://postgres@127.0.0.1:$port/postgres"
export QT_QPA_PLATFORM=offscreen
cd "$top/build"
ctest --output-on-failure -j2 --timeout 900
