#!/usr/bin/env bash
# Instruction counts (callgrind: the same figures on every run of the same binaries, whatever else the
# machine does) of a whole conversion of the demo administration against the floor of a converter that
# verifies what it reads: SQLite copying every row of the 2023 database into an empty copy of its schema,
# and SQLite's integrity check of that 2023 database.
# Usage: bench/instruction_counts.sh [employers] [employees-per-employer]   (default 50 x 50; run after ./pxl build)
set -euo pipefail
cd "$(dirname "$0")/.."
employers=${1:-50}
per_employer=${2:-50}
pxlconv=build/pxlconv
command -v valgrind >/dev/null || { echo "instruction_counts: valgrind is needed (apt-get install valgrind)" >&2; exit 2; }
[ -x "$pxlconv" ] || { echo "instruction_counts: build first (./pxl build)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$pxlconv" demo "$work/demo" --employers "$employers" --employees-per-employer "$per_employer" >/dev/null
old="$work/demo/2023/pxlx2023.mdb"

# The instructions callgrind counted for one command, all of its threads together.
instructions() {
  local out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>"$work/valgrind.txt"
  grep -m1 '^summary:' "$out" | awk '{print $2}'
}

"$pxlconv" create-db --edition 2023 "$work/floor.mdb" >/dev/null
"$pxlconv" create-db --edition 2023 "$work/decoded.mdb" >/dev/null
# The decoded copy is the same copy with every row decoded and encoded again: a WHERE clause that keeps every row
# turns off SQLite's transfer of whole records between tables of the same shape, which the floor's copy uses and
# no copy that changes a value can.
copy_sql="ATTACH '$old' AS src; BEGIN;"
decoded_sql="$copy_sql"
for table in $(sqlite3 "$work/floor.mdb" "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"); do
  copy_sql+=" DELETE FROM main.\"$table\"; INSERT INTO main.\"$table\" SELECT * FROM src.\"$table\";"
  decoded_sql+=" DELETE FROM main.\"$table\"; INSERT INTO main.\"$table\" SELECT * FROM src.\"$table\" WHERE 1;"
done
copy_sql+=" COMMIT;"
decoded_sql+=" COMMIT;"

copy=$(instructions sqlite3 "$work/floor.mdb" "$copy_sql")
decoded=$(instructions sqlite3 "$work/decoded.mdb" "$decoded_sql")
check=$(instructions sqlite3 -readonly "$old" "PRAGMA integrity_check")
convert=$(instructions "$pxlconv" convert --old "$work/demo/2023" --new "$work/demo/2024")

awk -v e="$employers" -v p="$per_employer" -v copy="$copy" -v decoded="$decoded" -v check="$check" -v convert="$convert" 'BEGIN {
  floor = copy + check
  printf "instruction counts, %d x %d employees (G = 10^9)\n", e, p
  printf "  copy of every row          %8.3f G\n", copy / 1e9
  printf "  integrity check of 2023    %8.3f G\n", check / 1e9
  printf "  floor (copy + check)       %8.3f G\n", floor / 1e9
  printf "  conversion, all threads    %8.3f G   %.2f x the floor, %.2f x the copy\n", convert / 1e9, convert / floor, convert / copy
  printf "  for comparison: the copy with every row decoded %.3f G = %.2f x the copy; + check %.3f G\n", decoded / 1e9, decoded / copy, (decoded + check) / 1e9
}'
