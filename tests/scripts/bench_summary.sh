#!/bin/sh
# scripts/bench's summary run by the awk named ($1) on one row of every kind the benchmarks
# write: every group's heading and every row must come out, and the awk must not complain.
set -eu
awk=$1
summary=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
tab=$(printf '\t')
row() { # file, fields...
  file=$1; shift
  (IFS=$tab; printf '%s\n' "$*") >>"$rows/$file"
}
row core.tsv core "core UpTrend" 1500 1000 1.5 1.5 0 1600 1100 met "floor: texts"
row core.tsv core "core STF" 800 0 0 0 0 900 0 reference "no floor"
row presses.tsv press "press UpTrend" 2500000 1000000 2.5 2 3000000 2600000 1000000 MISSED "ENTER"
row batch.tsv batch "batch stf" 50000 40000 1.25 0 0 51000 41000 met "in process"
row prices.tsv prices "load with swings" 200000000 0 0 0 300000000 210000000 0 reference "file"
row pricesmemory.tsv "prices memory" "peak growth while loading (10.0 MB file)" 20000 30720 reset "load, peak memory"
row ladder.tsv ladder "cluster rule" 30000000 0 0 0 50000000 31000000 0 reference "levels"
row scan.tsv "scan of 2000 files, every core" 9000 7000 1.2857 1.5 met "reading them on one thread / 2 cores"
row scan.tsv "scan, peak memory" 30000 28000 1.07 39096 met "the same scan of 200 files"
row batchprocess.tsv "batch process" "stf, 1000 lines" 0.52 0.60 30000
row histories.tsv "swings, 1 M rows, dot" 219.17 4.70 46.68 10 ms MISSED "wc -l of the same file"
row histories.tsv "scan, one 2 GB history" 40960 - - 102400 kB met "limit 100 MB"
row startup.tsv start-up window 120000 100000 1.3 wall
row startup.tsv start-up "one-label window" 101000 100000 0 rss

cd "$rows"
"$awk" -F"$tab" -f "$summary" core.tsv presses.tsv batch.tsv prices.tsv pricesmemory.tsv \
  ladder.tsv scan.tsv batchprocess.tsv histories.tsv startup.tsv >table 2>errors
cat table
if [ -s errors ]; then
  echo "the summary complained:" >&2
  cat errors >&2
  exit 1
fi
for expected in \
  "calculators of the core (goal: 1.5x formatting + parsing)" \
  "presses through the window (goal: 2x setting the label texts)" \
  "helixor-calc --batch in process (goal: the ratio to the core calculators it runs)" \
  "a 100,000-bar history (limits: 300 ms to load with its swings, 16 ms to redraw candles, zigzag and crosshair, 30 MB)" \
  "price ladder (goals: the cluster rule under 50 ms; the update 2x the press)" \
  "helixor-calc --batch as a whole process (reference: processor and wall time, peak memory)" \
  "start-up as a whole process (goal: 1.3x an empty Qt Widgets window)" \
  "watchlist scan (goals: 1.5x reading the files on one thread / cores; peak memory as for a tenth of the files)" \
  "  UpTrend                      1.50 us     1.00 us   1.50  1.5x     1.60 us  met     floor: texts" \
  "  load, peak memory            19.5 MB           -      - 30 MB              met     peak growth while loading (10.0 MB file)" \
  "  window, wall time           120.0 ms    100.0 ms   1.20  1.3x              met     the empty window, same measure" \
  "helixor-calc on bar histories as a whole process (goals: the ratio to the floor named; peak memory limits)" \
  "  swings, 1 M rows, dot      219.17 ms     4.70 ms  46.68 10.0x              MISSED  wc -l of the same file" \
  "  scan, one 2 GB history       40.0 MB           -      - 100 MB              met     limit 100 MB" \
  "  UpTrend: median 2.50 ms, limit 3.00 ms"; do
  grep -qxF -- "$expected" table || { echo "missing: $expected" >&2; exit 1; }
done
