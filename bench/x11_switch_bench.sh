#!/usr/bin/env bash
# The program beside minimal reference clients, each on a private virtual X server of its own,
# in one run (not a test; needs the project built, Xvfb, setxkbmap, gsettings and the Adwaita
# cursor theme). Prints one Markdown table, what | program | reference | ratio, and the load:
#   1. launch (cursor size 24): exec to the first showing of the decorated arrow, with the cursor
#      changes and the other images shown in between, beside a minimal Qt tray application's
#      start to its one cursor (x11_launch_watch reference-tray); median of LAUNCHES (3), the
#      two interleaved, each from an empty data folder;
#   2. switches at each cursor size of SIZES ("96 24"): the program and a reference client
#      that holds server-side pictures for the names the program decorates and, on the XKB
#      event, swaps them, the name on screen first (x11_interleaved_switches reference --names
#      program), interleaved switch by switch over SWITCHES (200) switches through eight
#      layouts, four to a keymap as GNOME loads them (its sources are given to the program
#      through gsettings): first switches, first returns and repeats apart, lock to the
#      on-screen change and lock to all names changed, the X traffic each costs (requests,
#      bytes, round trips, cursors created, names changed), and the program's resident
#      memory afterwards. The program starts from an empty data folder and is left
#      SETTLE_SECONDS (5) after its launch, time to draw the other languages ahead;
#   3. idle over IDLE_SECONDS (300), the program (after the last size's switches) and the
#      minimal Qt tray application (and the same with an empty 0.25 s timer, the floor of the
#      program's poll) side by side: CPU, wakeups (context switches of all
#      threads) and X requests (RECORD), per minute; the tray application's memory;
#   4. the work of a repeat switch inside the process, the program and the reference (size 24,
#      beside a window showing "left_ptr"): instructions (callgrind, counters zeroed after every
#      group was shown once) and system calls of all threads (strace -c -f), over COUNT_SWITCHES
#      (20) group locks, less the same time idle, per switch;
#   5. the load: load average and the machine's CPU use (/proc/stat) over the switches and the
#      whole run.
# Runs under the end-to-end lock (/tmp/vd-e2e.lock): the program writes /tmp/VavedozaveDavi.log.
#
#     bash bench/x11_switch_bench.sh [build-dir]          IDLE_SECONDS=20 SWITCHES=40 for a try
set -euo pipefail
script=$(realpath "$0")
if [ -z "${VD_BENCH_LOCKED:-}" ]; then
  exec env VD_BENCH_LOCKED=1 flock /tmp/vd-e2e.lock bash "$script" "$@"
fi
cd "$(dirname "$script")/.."
build=${1:-build}
program=$(realpath "${PROGRAM:-$build/VavedozaveDavi}")
switcher=$(realpath "$build/bench/x11_interleaved_switches")
watch=$(realpath "$build/bench/x11_launch_watch")
switches=${SWITCHES:-200}
idle_seconds=${IDLE_SECONDS:-300}
launches=${LAUNCHES:-3}
settle_seconds=${SETTLE_SECONDS:-5}
count_switches=${COUNT_SWITCHES:-20}
sizes=${SIZES:-96 24}
layouts=us,ru,de,fr,es,it,ua,gr
log=/tmp/VavedozaveDavi.log
work=$(mktemp -d /tmp/vd-switch-bench-XXXXXX)
pids=()

# Stops a process this script started and forgets it.
stop() {
  local kept=() pid
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  # Clients first, the X servers last.
  while [ ${#pids[@]} -gt 0 ]; do stop "${pids[-1]}"; done
  rm -rf "$work"
}
trap cleanup EXIT

for file in "$program" "$switcher" "$watch"; do
  [ -x "$file" ] || { echo "bench: $file is missing; build the project first (bash scripts/build.sh)"; exit 1; }
done

# Starts a virtual X server with the first keymap; sets display_<name>.
start_display() {
  Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/display-$1" 2>"$work/xvfb-$1.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -q . "$work/display-$1" && break; sleep 0.1; done
  printf -v "display_$1" ':%s' "$(head -n1 "$work/display-$1")"
}

cpu_sample() { awk '/^cpu / { idle = $5 + $6; total = 0; for (i = 2; i <= NF; i++) total += $i; print total, idle }' /proc/stat; }
cpu_use() { # "total idle" before, after
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); t = y[1] - x[1]; printf "%.0f %%", (t > 0 ? 100 * (1 - (y[2] - x[2]) / t) : 0) }'
}
resident() { awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "%.1f MB (peak %.1f MB)", r / 1024, h / 1024 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }

run_start=$(cpu_sample)
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
start_display program
start_display reference
for display in "$display_program" "$display_reference"; do
  setxkbmap -display "$display" -layout us,ru,de,fr
done

# The program's user: GNOME with eight sources (gsettings reads them from a key file here), no
# session bus, an empty home.
home=$work/home
mkdir -p "$home/runtime" "$home/config/glib-2.0/settings" && chmod 700 "$home/runtime"
printf '[org/gnome/desktop/input-sources]\nsources=[%s]\n' \
  "$(echo "$layouts" | sed "s/\([a-z]*\)/('xkb', '\1')/g; s/,(/, (/g")" >"$home/config/glib-2.0/settings/keyfile"
export XCURSOR_THEME=Adwaita
program_env=(env -u DBUS_SESSION_BUS_ADDRESS -u IBUS_ADDRESS -u SESSION_MANAGER HOME="$home"
  XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
  XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile QT_QPA_PLATFORM=xcb)

# 1. Launches, interleaved with the reference's.
: >"$work/launch-program"
: >"$work/launch-reference"
launch_figures='s/.*first final cursor \([0-9]*\) ms, cursor changes \([0-9]*\), other images shown first \([0-9]*\)/\1 \2 \3/p'
for run in $(seq "$launches"); do
  rm -rf "$home/data" "$log"
  DISPLAY=$display_program XCURSOR_SIZE=24 "$watch" watch --label program -- \
    "${program_env[@]}" XCURSOR_SIZE=24 "$program" >"$work/program.txt" 2>>"$work/stderr.log" || true
  pid=$(awk '/^pid / { print $2 }' "$work/program.txt")
  pids+=("$pid")
  sed -n "$launch_figures" "$work/program.txt" >>"$work/launch-program"
  stop "$pid"
  DISPLAY=$display_reference XCURSOR_SIZE=24 "$watch" watch --label reference --give-up 5000 -- \
    "$watch" reference-tray >"$work/reference.txt" 2>>"$work/stderr.log" || true
  pid=$(awk '/^pid / { print $2 }' "$work/reference.txt")
  pids+=("$pid")
  { sed -n "$launch_figures" "$work/reference.txt"
    sed -n 's/.*first turn of the event loop \([0-9]*\) ms/\1 1 0/p' "$work/reference.txt"; } | awk 'NR == 1' \
    >>"$work/launch-reference"
  stop "$pid"
done
[ -s "$work/launch-program" ] || { echo "bench: the program's launch was not seen"; cat "$work/program.txt"; exit 1; }

# 2. Switches, at each size; the last size's program stays for the idle.
rows=$work/rows
: >"$rows"
switch_start=$(cpu_sample)
switch_load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for size in $sizes; do
  desktop_pids=()
  for display in "$display_program" "$display_reference"; do
    setxkbmap -display "$display" -layout us,ru,de,fr
    : >"$work/desktop.txt"
    DISPLAY=$display XCURSOR_SIZE=$size "$switcher" desktop-window >"$work/desktop.txt" 2>>"$work/stderr.log" &
    pids+=($!)
    desktop_pids+=($!)
    for _ in $(seq 50); do grep -q ready "$work/desktop.txt" && break; sleep 0.1; done
  done
  DISPLAY=$display_reference XCURSOR_SIZE=$size "$switcher" reference --layouts "$layouts" --names program \
    2>>"$work/stderr.log" &
  reference_pid=$!
  pids+=("$reference_pid")
  rm -rf "$home/data" "$log"
  DISPLAY=$display_program XCURSOR_SIZE=$size "${program_env[@]}" "$program" >"$work/program-$size.out" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  for _ in $(seq 600); do
    grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "Apply requested trigger=launch.*applied=true" "$log" || {
    echo "bench: the program did not launch at size $size"; cat "$work/program-$size.out"; exit 1; }
  sleep "$settle_seconds"
  "$switcher" run --program-display "$display_program" --reference-display "$display_reference" \
    --layouts "$layouts" --switches "$switches" --label "size $size" >>"$rows"
  declare "memory_$size=$(resident "$program_pid")"
  stop "$reference_pid"
  for pid in "${desktop_pids[@]}"; do stop "$pid"; done
  if [ "$size" != "${sizes##* }" ]; then stop "$program_pid"; fi
done
switch_end=$(cpu_sample)
switch_load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# 3. Idle, both at once, after what the switches left has settled; the tray application starts
# now, so that it took no part in the switches.
DISPLAY=$display_reference XCURSOR_SIZE=24 "$watch" reference-tray >/dev/null 2>>"$work/stderr.log" &
tray_pid=$!
pids+=("$tray_pid")
# The same with the program's 0.25 s poll as a timer that does nothing: the floor of the poll.
DISPLAY=$display_reference XCURSOR_SIZE=24 "$watch" reference-tray --tick 0.25 >/dev/null 2>>"$work/stderr.log" &
ticking_pid=$!
pids+=("$ticking_pid")
sleep 3
# CPU time of all the process's threads, in nanoseconds.
cpu_nanos() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# Context switches of each thread, "tid count" lines.
thread_switches() {
  local task
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" '/ctxt_switches/ { s += $2 } END { print tid, s }' "$task/status" 2>/dev/null || true
  done
}
# Wakeups between two thread_switches files: of the threads alive at the end (a thread that
# ended in between takes its count with it).
wakeups_between() { awk 'NR == FNR { start[$1] = $2; next } { s += $2 - start[$1] } END { print s + 0 }' "$1" "$2"; }
DISPLAY=$display_program "$switcher" traffic --seconds "$idle_seconds" >"$work/traffic-program" &
traffic_program=$!
DISPLAY=$display_reference "$switcher" traffic --seconds "$idle_seconds" >"$work/traffic-reference" &
traffic_reference=$!
declare -A idle_cpu idle_wakeups idle_requests
for who in program tray ticking; do
  pid_var=${who}_pid
  idle_cpu[$who]=$(cpu_nanos "${!pid_var}")
  thread_switches "${!pid_var}" >"$work/switches-$who-before"
done
wait "$traffic_program" "$traffic_reference"
for who in program tray ticking; do
  pid_var=${who}_pid
  idle_cpu[$who]=$(awk -v t=$(($(cpu_nanos "${!pid_var}") - ${idle_cpu[$who]})) -v s="$idle_seconds" \
    'BEGIN { printf "%.1f ms", t / 1e6 * 60 / s }')
  thread_switches "${!pid_var}" >"$work/switches-$who-after"
  idle_wakeups[$who]=$(awk -v w="$(wakeups_between "$work/switches-$who-before" "$work/switches-$who-after")" \
    -v s="$idle_seconds" 'BEGIN { printf "%.0f", w * 60 / s }')
done
for who in program reference; do
  idle_requests[$who]=$(awk -v s="$idle_seconds" '{ printf "%.1f requests (%.1f round trips, %.1f KB)", $2 * 60 / s, $6 * 60 / s, $4 * 60 / s / 1024 }' "$work/traffic-$who")
done
tray_memory=$(resident "$tray_pid")
stop "$tray_pid"
stop "$ticking_pid"

# 4. The work of a repeat switch inside each process. A window showing "left_ptr" on each
# display; the keymap's first group locked.
desktop_pids=()
for display in "$display_program" "$display_reference"; do
  setxkbmap -display "$display" -layout us,ru,de,fr
  : >"$work/desktop.txt"
  DISPLAY=$display XCURSOR_SIZE=24 "$switcher" desktop-window >"$work/desktop.txt" 2>>"$work/stderr.log" &
  pids+=($!)
  desktop_pids+=($!)
  for _ in $(seq 50); do grep -q ready "$work/desktop.txt" && break; sleep 0.1; done
done
# Group locks on a display, every group shown first; prints the seconds the counted ones took.
drive() { # display settle-ms
  DISPLAY=$1 "$switcher" drive --switches 8 --settle "$2" >/dev/null
  local start=$(date +%s.%N)
  DISPLAY=$1 "$switcher" drive --switches "$count_switches" --settle "$2" >"$work/driven"
  awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'
}
# System calls of all the threads of a running process: over the switches, then over as long idle.
syscalls_per_switch() { # pid display
  strace -c -f -p "$1" -o "$work/strace-switches" 2>/dev/null &
  local tracer=$! seconds
  pids+=("$tracer")
  sleep 1
  DISPLAY=$2 "$switcher" drive --switches 8 --settle 300 >/dev/null
  kill -INT "$tracer"; wait "$tracer" 2>/dev/null || true
  strace -c -f -p "$1" -o "$work/strace-switches" 2>/dev/null &
  tracer=$!
  pids+=("$tracer")
  sleep 1
  local start=$(date +%s.%N)
  DISPLAY=$2 "$switcher" drive --switches "$count_switches" --settle 300 >"$work/driven"
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  kill -INT "$tracer"; wait "$tracer" 2>/dev/null || true
  strace -c -f -p "$1" -o "$work/strace-idle" 2>/dev/null &
  tracer=$!
  pids+=("$tracer")
  sleep "$seconds"
  kill -INT "$tracer"; wait "$tracer" 2>/dev/null || true
  awk -v n="$(cat "$work/driven")" '$NF == "total" { c[FILENAME] = $4 }
    END { for (f in c) if (f ~ /switches/) s = c[f]; else i = c[f]; printf "%.0f (%d in %d switches, %d idle as long)", (s - i) / (n > 0 ? n : 1), s, n, i }' \
    "$work/strace-switches" "$work/strace-idle"
}
# Instructions of all the threads of a process under callgrind, since the last zeroing.
instructions() { { callgrind_control -e Ir "$1" || true; } | awk '/Th [0-9]+/ { gsub(",", "", $3); s += $3 } END { printf "%.0f", s }'; }
instructions_per_switch() { # pid display
  DISPLAY=$2 "$switcher" drive --switches 8 --settle 2000 >/dev/null
  callgrind_control -z "$1" >/dev/null || true
  local start=$(date +%s.%N) seconds switched idle
  DISPLAY=$2 "$switcher" drive --switches "$count_switches" --settle 2000 >"$work/driven"
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", e - s + 0.5 }')
  switched=$(instructions "$1")
  callgrind_control -z "$1" >/dev/null || true
  sleep "$seconds"
  idle=$(instructions "$1")
  awk -v s="$switched" -v i="$idle" -v n="$(cat "$work/driven")" \
    'BEGIN { printf "%.2f M (%.1f M in %d switches, %.1f M idle as long)", (s - i) / (n > 0 ? n : 1) / 1e6, s / 1e6, n, i / 1e6 }'
}
# The process under valgrind: the wrapper's child, found through vgdb.
valgrind_pid() { { vgdb -l 2>/dev/null || true; } | awk -v p="$1" 'index($0, p) { sub("--pid=", "", $2); print $2; exit }'; }

stop "$program_pid"
DISPLAY=$display_reference XCURSOR_SIZE=24 "$switcher" reference --layouts "$layouts" --names program \
  2>>"$work/stderr.log" &
reference_pid=$!
pids+=("$reference_pid")
rm -rf "$home/data" "$log"
DISPLAY=$display_program XCURSOR_SIZE=24 "${program_env[@]}" "$program" >"$work/program-count.out" 2>&1 &
program_pid=$!
pids+=("$program_pid")
for _ in $(seq 600); do grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null && break; sleep 0.1; done
sleep "$settle_seconds"
syscalls_program=$(syscalls_per_switch "$program_pid" "$display_program")
syscalls_reference=$(syscalls_per_switch "$reference_pid" "$display_reference")
stop "$program_pid"
stop "$reference_pid"
DISPLAY=$display_reference XCURSOR_SIZE=24 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
  "$switcher" reference --layouts "$layouts" --names program 2>>"$work/valgrind.log" &
pids+=($!)
rm -rf "$home/data" "$log"
DISPLAY=$display_program XCURSOR_SIZE=24 "${program_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
  "$program" >"$work/program-callgrind.out" 2>>"$work/valgrind.log" &
pids+=($!)
for _ in $(seq 1800); do grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null && break; sleep 0.1; done
sleep "$settle_seconds"
instructions_program=-
instructions_reference=-
program_valgrind=$(valgrind_pid "$program")
reference_valgrind=$(valgrind_pid "$switcher")
if [ -n "$program_valgrind" ]; then
  instructions_program=$(instructions_per_switch "$program_valgrind" "$display_program")
  stop "$program_valgrind"
fi
if [ -n "$reference_valgrind" ]; then
  instructions_reference=$(instructions_per_switch "$reference_valgrind" "$display_reference")
  stop "$reference_valgrind"
fi
for pid in "${desktop_pids[@]}"; do stop "$pid"; done
run_end=$(cpu_sample)

median_of() { cut -d' ' -f"$2" "$work/$1" | median; }
launch_program=$(median_of launch-program 1)
launch_reference=$(median_of launch-reference 1)
echo
echo "| What | VavedozaveDavi | Reference | Ratio |"
echo "|---|---|---|---|"
cat "$rows"
echo "| launch: exec to the first decorated cursor, median of $launches (reference: a minimal Qt tray app to its cursor) | $launch_program ms | $launch_reference ms | $(ratio "$launch_program" "$launch_reference") |"
echo "| launch: cursor changes / other images shown before the decorated one | $(median_of launch-program 2) / $(median_of launch-program 3) | $(median_of launch-reference 2) / $(median_of launch-reference 3) | |"
echo "| idle over $idle_seconds s: CPU per minute (reference: the minimal Qt tray app; with an empty 0.25 s timer) | ${idle_cpu[program]} | ${idle_cpu[tray]}; ${idle_cpu[ticking]} | $(ratio "${idle_cpu[program]%% ms}" "${idle_cpu[ticking]%% ms}") of the timer's |"
echo "| idle: wakeups (context switches) per minute | ${idle_wakeups[program]} | ${idle_wakeups[tray]}; ${idle_wakeups[ticking]} | |"
echo "| idle: X requests per minute | ${idle_requests[program]} | ${idle_requests[reference]} | |"
for size in $sizes; do
  memory_var=memory_$size
  echo "| resident memory after the switches, cursor size $size (reference: the minimal Qt tray app) | ${!memory_var} | $tray_memory | $(ratio "${!memory_var%% MB*}" "${tray_memory%% MB*}") |"
done
echo "| repeat switch (group lock) at size 24: instructions in the process, per switch (callgrind) | $instructions_program | $instructions_reference | $(ratio "${instructions_program%% M*}" "${instructions_reference%% M*}") |"
echo "| repeat switch (group lock) at size 24: system calls of all threads, per switch (strace -c -f) | $syscalls_program | $syscalls_reference | $(ratio "${syscalls_program%% (*}" "${syscalls_reference%% (*}") |"
echo
echo "Load: $(nproc) cores; during the switches load average $switch_load_start -> $switch_load_end, CPU use $(cpu_use "$switch_start" "$switch_end"); whole run load average $load_start -> $(cut -d' ' -f1-3 /proc/loadavg), CPU use $(cpu_use "$run_start" "$run_end")."
