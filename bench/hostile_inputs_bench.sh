#!/usr/bin/env bash
# The program under hostile inputs, each beside a normal run measured in the same run: the tray
# menu's answer time (a right click on its icon, docked in trayer, to the menu on screen; median
# of 3), resident memory (the highest VmRSS seen), and SIGTERM to exit with the cursors restored.
# Goals: menu within 2x, memory within 1.5x, exit within 1 s.
#
# The runs are those of the end-to-end table of hostile inputs (it starts its own private
# virtual X server, session bus and tray, and the services' stand-ins); its cases are the
# table this bench prints, one row each. To add an input, add a case to that table
# (tests/e2e/program_hostile_bus_test.cpp and, for inputs that are not on the bus, the tests of
# the same form beside it that record their figures the same way), then list its test here.
#
#     bash bench/hostile_inputs_bench.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
tests=(
  'ProgramHostileBusTest.MenuMemoryAndTerminationHoldAgainstHostileServices'
)
[ -x "$build/test_e2e" ] || { echo "bench: $build/test_e2e is missing; build the project first"; exit 1; }
figures=$(mktemp /tmp/vd-hostile-XXXXXX)
trap 'rm -f "$figures"' EXIT

filter=$(IFS=:; echo "${tests[*]}")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
if VD_HOSTILE_FIGURES=$figures "$build/test_e2e" --gtest_filter="$filter" >"$figures.log" 2>&1; then
  rm -f "$figures.log"
else
  echo "bench: the runs did not all hold their bounds (see $figures.log)"
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

awk -F'\t' '
  NR == 1 { menu = $2; rss = $3; exit_ms = $4 }
  {
    printf "| %s | %.0f ms (%.2fx) | %.1f MB (%.2fx) | %.0f ms (%+.0f ms) |\n", $1, $2, $2 / menu, $3, $3 / rss, $4, $4 - exit_ms
  }
' "$figures" | { echo "| Input | Tray menu (x normal) | Resident memory (x normal) | SIGTERM to exit (beside normal) |"; echo "|---|---|---|---|"; cat; }
echo
echo "Goals: menu within 2x, memory within 1.5x, exit within 1 s. Load average $load_before -> $load_after; $(nproc) cores."
