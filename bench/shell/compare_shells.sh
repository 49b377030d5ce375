#!/usr/bin/env bash
# The SQL shell `tessa sql` against the sqlite3 shell, each run as a whole
# process on the same rows, timed and its peak memory read by /usr/bin/time:
#   1. INSERTS statement lines (default 100,000) into an empty table, one
#      autocommitted statement a line (sqlite3 at the server's durability:
#      journal_mode=OFF and synchronous=OFF, since the server keeps no log
#      and never syncs);
#   2. the table grown to ROWS rows (default 1,000,000) outside the timing
#      (the server's table file appended to by bench_rows.py, sqlite3 by
#      .import), then SELECT * of every row, printed to a file (sqlite3 in
#      its default list mode, tessa as its aligned table).
# Prints each side's time and peak resident set and the ratios tessa /
# sqlite3 (above 1: tessa is slower or larger).
#   bench/shell/compare_shells.sh [--rows N] [--inserts N] [--d4]
# TESSA_BUILD_DIR (default build) names the build tree with bin/tessa; build
# it Release (or the default RelWithDebInfo) for figures that mean something.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TESSA_BUILD_DIR:-build}
rows=1000000
inserts=100000
flavour=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rows) rows=$2; shift 2 ;;
    --inserts) inserts=$2; shift 2 ;;
    --d4) flavour=(--d4); shift ;;
    *) echo "usage: $0 [--rows N] [--inserts N] [--d4]" >&2; exit 2 ;;
  esac
done
[ "$inserts" -le "$rows" ] || inserts=$rows
tessa=$build/bin/tessa
rowsTool=bench/shell/bench_rows.py
[ -x "$tessa" ] || { echo "compare_shells: no $tessa (build the target tessa first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "compare_shells: no sqlite3 shell (tools/setup.sh installs it)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "compare_shells: no /usr/bin/time" >&2; exit 2; }

scratch=$(mktemp -d /tmp/compare-shells-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
create="CREATE TABLE BENCH (ID INTEGER, GRP INTEGER, NAME CHAR(16), PRICE NUMERIC(9,2))"
durability="PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"

# Runs a command with standard input and output files; leaves "SECONDS KB" in $measured.
measure() {
  local in=$1 out=$2
  shift 2
  /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" <"$in" >"$out"
  measured=$(tail -n 1 "$scratch/time")
}

# The statements, the same rows for both shells.
echo "$create" >"$scratch/tessa-create.sql"
python3 "$rowsTool" inserts 1 "$inserts" >"$scratch/tessa-inserts.sql"
{ echo "$durability"; echo "$create;"; } >"$scratch/sqlite-create.sql"
{ echo "$durability"; python3 "$rowsTool" inserts 1 "$inserts" --semicolon; } >"$scratch/sqlite-inserts.sql"
echo "SELECT * FROM BENCH" >"$scratch/tessa-select.sql"
echo "SELECT * FROM BENCH;" >"$scratch/sqlite-select.sql"

"$tessa" sql "${flavour[@]}" "$scratch/db" <"$scratch/tessa-create.sql" >/dev/null
sqlite3 -batch -init /dev/null "$scratch/bench.sqlite" <"$scratch/sqlite-create.sql" >/dev/null

measure "$scratch/tessa-inserts.sql" "$scratch/tessa-inserts.out" "$tessa" sql "${flavour[@]}" "$scratch/db"
read -r tessaInsertTime tessaInsertPeak <<<"$measured"
measure "$scratch/sqlite-inserts.sql" "$scratch/sqlite-inserts.out" sqlite3 -batch -init /dev/null "$scratch/bench.sqlite"
read -r sqliteInsertTime sqliteInsertPeak <<<"$measured"

if [ "$rows" -gt "$inserts" ]; then
  python3 "$rowsTool" append "$scratch/db/bench.dbf" $((inserts + 1)) "$rows"
  python3 "$rowsTool" csv $((inserts + 1)) "$rows" >"$scratch/rows.csv"
  printf '%s\n.import --csv %s BENCH\n' "$durability" "$scratch/rows.csv" | sqlite3 -batch -init /dev/null "$scratch/bench.sqlite" >/dev/null
fi

measure "$scratch/tessa-select.sql" "$scratch/tessa-select.out" "$tessa" sql "${flavour[@]}" "$scratch/db"
read -r tessaSelectTime tessaSelectPeak <<<"$measured"
measure "$scratch/sqlite-select.sql" "$scratch/sqlite-select.out" sqlite3 -batch -init /dev/null "$scratch/bench.sqlite"
read -r sqliteSelectTime sqliteSelectPeak <<<"$measured"

# Both printed every row: tessa adds the names, the rule and the count.
tessaLines=$(($(wc -l <"$scratch/tessa-select.out") - 3))
sqliteLines=$(wc -l <"$scratch/sqlite-select.out")
if [ "$tessaLines" -ne "$rows" ] || [ "$sqliteLines" -ne "$rows" ]; then
  echo "compare_shells: the shells printed $tessaLines and $sqliteLines rows, not $rows" >&2
  exit 1
fi

python3 - "$inserts" "$rows" "$tessaInsertTime" "$tessaInsertPeak" "$sqliteInsertTime" "$sqliteInsertPeak" \
  "$tessaSelectTime" "$tessaSelectPeak" "$sqliteSelectTime" "$sqliteSelectPeak" "$(sqlite3 --version | cut -d' ' -f1)" <<'PY'
import sys
a = sys.argv[1:]
inserts, rows = int(a[0]), int(a[1])
phases = [("%d INSERT lines" % inserts, a[2:6]), ("SELECT * of %d rows" % rows, a[6:10])]
print("tessa sql against the sqlite3 shell %s, whole processes (sqlite3: journal_mode=OFF, synchronous=OFF)" % a[10])
print("  %-28s %10s %10s %7s   %12s %12s %7s" % ("", "tessa s", "sqlite3 s", "ratio", "tessa MiB", "sqlite3 MiB", "ratio"))
for name, (tt, tm, st, sm) in phases:
    tt, st = float(tt), float(st)
    tm, sm = int(tm) / 1024.0, int(sm) / 1024.0
    print("  %-28s %10.2f %10.2f %7.2f   %12.1f %12.1f %7.2f" % (name, tt, st, tt / max(st, 0.005), tm, sm, tm / sm))
PY
