#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server: initdb into a temporary
# folder, the server listening only on a unix socket in that folder, stopped
# and removed afterwards. The command sees WORDLOOM_PG (a libpq connection
# string) and WORDLOOM_REQUIRE_PG=1, so the PostgreSQL tests fail instead of
# skipping. initdb and the server refuse to run as root: as root they run as
# the "postgres" user the Debian package makes.
set -euo pipefail
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [[ -z "$bin" || ! -x "$bin/initdb" ]]; then
  echo "with_postgres: no PostgreSQL server installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
t=$(mktemp -d /tmp/wordloom-pg.XXXXXX)
as=()
if [[ $(id -u) -eq 0 ]]; then
  chown postgres "$t"
  as=(runuser -u postgres --)
fi
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$t/pg" stop -m fast >/dev/null 2>&1 || true
  rm -rf "$t"
}
trap stop EXIT
"${as[@]}" "$bin/initdb" -D "$t/pg" -A trust -U wordloom -E UTF8 --no-locale >"$t/initdb.log" 2>&1 ||
  { cat "$t/initdb.log" >&2; exit 1; }
"${as[@]}" "$bin/pg_ctl" -D "$t/pg" -l "$t/server.log" -w \
  -o "-k $t -c listen_addresses='' -c fsync=off -c full_page_writes=off" start >/dev/null ||
  { cat "$t/server.log" >&2; exit 1; }
export WORDLOOM_PG="host=$t user=wordloom dbname=postgres"
export WORDLOOM_REQUIRE_PG=1
"$@"
