# The summary table of scripts/bench, from the tab-separated rows the benchmarks write:
#
#   awk -F'\t' -f scripts/bench-summary.awk core.tsv presses.tsv batch.tsv prices.tsv \
#       pricesmemory.tsv timeframes.tsv ladder.tsv scan.tsv evidence.tsv batchprocess.tsv histories.tsv startup.tsv
#
# Written for any POSIX awk, Debian's default mawk among them: no line breaks inside an
# expression, no gawk extensions.

function t(ns) {
  if (ns < 1000) return sprintf("%.0f ns", ns)
  if (ns < 1e6) return sprintf("%.2f us", ns / 1e3)
  return sprintf("%.2f ms", ns / 1e6)
}

# The heading of a group of benchmark rows, by the group's name in the first column.
function title(group) {
  if (group == "core") return "calculators of the core (goal: 1.5x formatting + parsing)"
  if (group == "batch") return "helixor-calc --batch in process (goal: the ratio to the core calculators it runs)"
  if (group == "prices") return "a 100,000-bar history (limits: 300 ms to load with its swings, 16 ms to redraw candles, zigzag and crosshair, 30 MB)"
  if (group == "timeframes") return "timeframes (goal: 5 M minute bars read and built into hours within 1.5x reading them)"
  if (group == "ladder") return "price ladder (goals: the cluster rule under 50 ms; the update 2x the press)"
  return "presses through the window (goal: 2x setting the label texts)"
}

BEGIN {
  printf "%-26s %11s %11s %6s %5s %11s  %-7s %s\n", "action", "median", "floor", "ratio", "goal", "wall", "verdict", "notes"
  printf "%-26s %11s %11s %6s %5s %11s  %-7s %s\n", "------", "------", "-----", "-----", "----", "----", "-------", "-----"
}

FILENAME ~ /pricesmemory/ {
  verdict = $3 < $4 ? "met" : "MISSED"
  if ($5 != "reset") verdict = verdict " (peak not reset: measured from start)"
  printf "  %-24s %11s %11s %6s %5s %11s  %-7s %s\n", $6, sprintf("%.1f MB", $3 / 1024), "-", "-", sprintf("%.0f MB", $4 / 1024), "", verdict, $2
  next
}

FILENAME ~ /evidence\.tsv$/ {
  if (FNR == 1) print "evidence (goals: one 20-year history with 1,000 trials within 1 s on one core; a folder on every core at 0.8 efficiency or better)"
  if (FNR == 1) printf "  %-24s %11s %11s %6s %5s %11s  %-7s %s\n", "evidence, one history", t($2 * 1e6), "-", "-", "1 s", "", $6, $1
  else printf "  %-24s %11s %11s %6.2f %5.2f %11s  %-7s %s\n", "evidence, every core", t($2 * 1e6), t($3 * 1e6), $4, $5, "", $6, $1 "; " $7
  next
}

FILENAME ~ /scan\.tsv$/ {
  if (FNR == 1) print "watchlist scan (goals: 1.5x reading the files on one thread / cores; peak memory as for a tenth of the files)"
  if (FNR == 1) printf "  %-24s %11s %11s %6.2f %4.1fx %11s  %-7s %s\n", "scan, every core", t($2 * 1e6), t($3 * 1e6), $4, $5, "", $6, $7
  else printf "  %-24s %11s %11s %6.2f %5s %11s  %-7s %s\n", "scan, peak memory", sprintf("%.1f MB", $2 / 1024), sprintf("%.1f MB", $3 / 1024), $4, sprintf("%.0f MB", $5 / 1024), "", $6, $7
  next
}

FILENAME ~ /batchprocess/ {
  if (FNR == 1) print "helixor-calc --batch as a whole process (reference: processor and wall time, peak memory)"
  printf "  %-24s %11s %11s %6s %5s %11s  %-7s %s\n", $2, sprintf("%.2f s", $3), "-", "-", "-", sprintf("%.2f s", $4), "reference", sprintf("peak memory %.1f MB", $5 / 1024)
  next
}

FILENAME ~ /histories/ {
  if (FNR == 1) print "helixor-calc on bar histories as a whole process (goals: the ratio to the floor named; peak memory limits)"
  if ($6 == "kB") printf "  %-24s %11s %11s %6s %5s %11s  %-7s %s\n", $1, sprintf("%.1f MB", $2 / 1024), "-", "-", sprintf("%.0f MB", $5 / 1024), "", $7, $8
  else printf "  %-24s %11s %11s %6.2f %4.1fx %11s  %-7s %s\n", $1, t($2 * 1e6), t($3 * 1e6), $4, $5, "", $7, $8
  next
}

FILENAME ~ /startup/ {
  if (FNR == 1) print "start-up as a whole process (goal: 1.3x an empty Qt Widgets window)"
  ratio = $3 / $4
  if ($6 == "wall") { what = "wall time"; m = sprintf("%.1f ms", $3 / 1000); f = sprintf("%.1f ms", $4 / 1000) }
  else { what = "peak memory"; m = sprintf("%.1f MB", $3 / 1024); f = sprintf("%.1f MB", $4 / 1024) }
  verdict = $5 == 0 ? "reference" : (ratio <= $5 ? "met" : "MISSED")
  goal = $5 == 0 ? "-" : sprintf("%.1fx", $5)
  printf "  %-24s %11s %11s %6.2f %5s %11s  %-7s %s\n", $2 ", " what, m, f, ratio, goal, "", verdict, "the empty window, same measure"
  next
}

{
  name = $2; sub(/^(core|press|batch) /, "", name)
  if (FNR == 1) print title($1)
  if ($4 == 0) printf "  %-24s %11s %11s %6s %5s %11s  %-7s %s\n", name, t($3), "-", "-", "-", t($8), $10, $11
  else if ($6 == 0) printf "  %-24s %11s %11s %6.2f %5s %11s  %-7s %s\n", name, t($3), t($4), $5, t($7), t($8), $10, $11
  else printf "  %-24s %11s %11s %6.2f %4.1fx %11s  %-7s %s\n", name, t($3), t($4), $5, $6, t($8), $10, $11
}

FILENAME ~ /presses|ladder/ && $7 > 0 { limits = limits sprintf("  %s: median %s, limit %s\n", name, t($3), t($7)) }

END { if (limits != "") printf "absolute limits:\n%s", limits }
