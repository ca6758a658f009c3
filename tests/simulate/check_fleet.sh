#!/bin/sh
# simulate --machines: one machine is the single run as it always was; a
# fleet shares the games out, machine i plays with the seed S + i from its
# own balance, and its report, CSV and plot tell each machine apart. And the
# runtime tree's own record file and owed payments are left as they were.
# usage: check_fleet.sh SIMULATE RUNTIME_TREE
set -eu
SIM=$1
RUNTIME=$(cd "$2" && pwd)
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
fail() { echo "check_fleet: $*" >&2; exit 1; }

# The speed line is the only one that may differ.
"$SIM" --games 200 --skill average --seed 7 | grep -v '^speed' >"$OUT/single"
"$SIM" --games 200 --skill average --seed 7 --machines 1 | grep -v '^speed' >"$OUT/one"
cmp -s "$OUT/single" "$OUT/one" || fail "--machines 1 is not the single run: $(diff "$OUT/single" "$OUT/one")"

"$SIM" --games 301 --skill weak --seed 7 --balance -3000 --machines 3 --csv "$OUT/fleet.csv" \
  --plot "$OUT/fleet.svg" >"$OUT/fleet"
grep -q '^fleet of 3 machines, 301 games (100 to 101 a machine), skill weak .*seeds 7 to 9, start balance -30.00 each$' \
  "$OUT/fleet" || fail "fleet header: $(head -1 "$OUT/fleet")"
grep -Eq '^payout across the machines: lowest [0-9.]+% \(seed [789]\), median [0-9.]+%, highest [0-9.]+% \(seed [789]\)$' \
  "$OUT/fleet" || fail "no spread in: $(cat "$OUT/fleet")"
grep -q '^speed: .*3 processes at once)$' "$OUT/fleet" || fail "speed line: $(tail -1 "$OUT/fleet")"

# One line a machine: the games shared out, the seeds, the prizes of each
# machine those of a single run with its seed and balance.
[ "$(wc -l <"$OUT/fleet.csv")" -eq 4 ] || fail "CSV: $(cat "$OUT/fleet.csv")"
row=2
for entry in 7:101 8:100 9:100; do
  seed=${entry%:*}
  games=${entry#*:}
  line=$(sed -n "${row}p" "$OUT/fleet.csv")
  alone=$("$SIM" --games "$games" --skill weak --seed "$seed" --balance -3000 --machines 1 |
    sed -n 's/^payout [0-9.]*%: prizes \([0-9.]*\) of.*/\1/p')
  expected="$((row - 1)),$seed,$games,$alone,"
  case "$line" in
    "$expected"*) ;;
    *) fail "machine $((row - 1)): '$line', alone it won $alone" ;;
  esac
  row=$((row + 1))
done
# The fleet's prizes are the machines' prizes added up.
total=$(awk -F, 'NR > 1 { s += $4 } END { printf "%.2f", s }' "$OUT/fleet.csv")
grep -q "^payout [0-9.]*%: prizes $total of stakes 150.50 " "$OUT/fleet" || fail "fleet prizes, not $total: $(sed -n 2p "$OUT/fleet")"

# Each machine's curve and the fleet's.
[ "$(grep -c '<polyline' "$OUT/fleet.svg")" -eq 4 ] || fail "plot curves"
grep -q '3 machines, weak player, 100 games each' "$OUT/fleet.svg" || fail "plot title"

# A fleet needs a game for every machine.
if "$SIM" --games 2 --skill weak --machines 3 >/dev/null 2>&1; then fail "2 games for 3 machines accepted"; fi

# The runtime tree's machine keeps its meters and its owed payments: the
# simulator's games are kept in memory, and played as on a machine without
# them.
mkdir "$OUT/run" "$OUT/run/data"
for entry in "$RUNTIME"/*; do
  [ "$(basename "$entry")" = data ] || ln -s "$entry" "$OUT/run/"
done
head -c 250 /dev/urandom >"$OUT/run/data/quillmoor.rec"
printf 'prize BADD 200 due\n' >"$OUT/run/data/quillmoor.owed"
cp "$OUT/run/data/quillmoor.rec" "$OUT/rec" && cp "$OUT/run/data/quillmoor.owed" "$OUT/owed"
"$SIM" --games 200 --skill average --seed 7 --runtime "$OUT/run" | grep -v '^speed' >"$OUT/on_tree"
cmp -s "$OUT/rec" "$OUT/run/data/quillmoor.rec" || fail "the runtime tree's record file was rewritten"
cmp -s "$OUT/owed" "$OUT/run/data/quillmoor.owed" || fail "the runtime tree's owed payments were rewritten"
[ "$(ls "$OUT/run/data")" = "$(printf 'quillmoor.owed\nquillmoor.rec')" ] || fail "data holds: $(ls "$OUT/run/data")"
cmp -s "$OUT/single" "$OUT/on_tree" || fail "a tree with its own files changed the run: $(diff "$OUT/single" "$OUT/on_tree")"
