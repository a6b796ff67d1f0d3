#!/usr/bin/env bash
# A private PostgreSQL server for the tests and for trying the shared store on one machine.
#
#   scripts/pg-server.sh [start]   start it (creating the cluster on first use); prints the
#                                  store URL, e.g. export KASSOTYP_TEST_PG="$(scripts/pg-server.sh)"
#   scripts/pg-server.sh stop      stop it
#   scripts/pg-server.sh status    exit code 0 when it runs (and print its URL)
#   scripts/pg-server.sh url       print the store URL only
#
# The cluster lives in build/pg (KASSOTYP_PG_DIR), listens on 127.0.0.1 only, with its socket
# inside the cluster folder. Its port is KASSOTYP_PG_PORT when set; otherwise the port it had
# last time (kept in the cluster folder), else the first free one from 54329 on. Trust
# authentication is fine for a server nobody else can reach; the superuser "kassotyp" may create
# the tests' databases.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${KASSOTYP_PG_DIR:-$root/build/pg}"
command="${1:-start}"

# Something answers on this port of the loopback interface.
taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# The port of the running server (the fourth line of its pid file), else the one to start on.
server_port() {
  local port
  port="$(sed -n 4p "$dir/postmaster.pid" 2>/dev/null || true)"
  if [ -n "$port" ] && taken "$port"; then
    echo "$port"
  elif [ -n "${KASSOTYP_PG_PORT:-}" ]; then
    echo "$KASSOTYP_PG_PORT"
  else
    port="$(cat "$dir.port" 2>/dev/null || echo 54329)"
    while taken "$port"; do
      port=$((port + 1))
    done
    echo "$port"
  fi
}
port="$(server_port)"
url="postgresql://kassotyp:kassotyp@127.0.0.1:$port/kassotyp"

if [ "$command" = url ]; then
  echo "$url"
  exit 0
fi

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
if [ -z "$bin" ] || ! ls /usr/lib/*/qt6/plugins/sqldrivers/libqsqlpsql.so >/dev/null 2>&1; then
  "$root/scripts/install-deps.sh" postgresql libqt6sql6-psql >&2
  bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
fi

# PostgreSQL refuses to run as root: root runs it as the system's postgres user.
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi
pg_ctl() { "${as_owner[@]}" "$bin/pg_ctl" -D "$dir" "$@"; }

case "$command" in
start)
  if [ ! -f "$dir/PG_VERSION" ]; then
    mkdir -p "$dir"
    [ ${#as_owner[@]} -gt 0 ] && chown postgres: "$dir"
    chmod 700 "$dir"
    "${as_owner[@]}" "$bin/initdb" -D "$dir" -U kassotyp --auth=trust -E UTF8 \
      --locale=C.UTF-8 >"$dir.initdb.log" 2>&1 || { cat "$dir.initdb.log" >&2; exit 1; }
  fi
  if ! pg_ctl status >/dev/null 2>&1; then
    echo "$port" >"$dir.port"
    pg_ctl -w -t 60 -l "$dir/server.log" start \
      -o "-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c max_connections=200" >/dev/null \
      || { tail -n 20 "$dir/server.log" >&2; exit 1; }
  fi
  if ! "$bin/psql" -h 127.0.0.1 -p "$port" -U kassotyp -d postgres -tAc \
    "SELECT 1 FROM pg_database WHERE datname = 'kassotyp'" | grep -q 1; then
    "$bin/createdb" -h 127.0.0.1 -p "$port" -U kassotyp kassotyp
  fi
  echo "$url"
  ;;
status)
  [ -f "$dir/PG_VERSION" ] && pg_ctl status >/dev/null 2>&1 || exit 1
  echo "$url"
  ;;
stop)
  if [ -f "$dir/PG_VERSION" ] && pg_ctl status >/dev/null 2>&1; then
    pg_ctl -w -m fast stop >/dev/null
  fi
  ;;
*)
  echo "usage: $0 [start|stop|status|url]" >&2
  exit 2
  ;;
esac
