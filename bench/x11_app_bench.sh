#!/usr/bin/env bash
# Launch, idle and memory of the program, each beside a minimal Qt tray application measured in
# the same run (not a test; needs the project built into build/, Xvfb, strace and the Adwaita
# cursor theme). Each runs on a private virtual X server of its own.
#   1. launch: from exec to the first showing of the decorated arrow, the number of cursor
#      changes and of other images shown between the theme's arrow and the decorated one
#      (the reference installs one prepared cursor on its first turn of the event loop);
#      median of LAUNCHES (default 3) launches each, cursor size 24;
#   2. memory: resident (now and peak) after the launch has settled, at cursor sizes 24 and 96;
#   3. idle, program and reference side by side over the same IDLE_SECONDS (default 300): CPU
#      time per minute, wakeups (context switches of all threads) per second, then, over
#      STRACE_SECONDS (default 20), writes to the X connection per second (strace);
#   4. the load average before and after.
#
#     bash bench/x11_app_bench.sh [build-dir]        IDLE_SECONDS=30 for a quick try
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$(realpath "${PROGRAM:-$build/VavedozaveDavi}")
watch=$build/bench/x11_launch_watch
launches=${LAUNCHES:-3}
idle_seconds=${IDLE_SECONDS:-300}
strace_seconds=${STRACE_SECONDS:-20}
log=/tmp/VavedozaveDavi.log
work=$(mktemp -d /tmp/vd-app-bench-XXXXXX)
child_pids=()

cleanup() {
  for pid in "${child_pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for file in "$work"/xvfb-*.pid; do
    [ -f "$file" ] && { kill -TERM "$(cat "$file")" 2>/dev/null || true; }
  done
  rm -rf "$work"
}
trap cleanup EXIT

for file in "$program" "$watch"; do
  [ -x "$file" ] || { echo "bench: $file is missing; build the project first (bash scripts/build.sh)"; exit 1; }
done

# Starts a virtual X server with three layouts; prints its display name.
start_display() {
  local out=$work/display-$1
  # Called in a subshell: the server's pid goes to a file for the clean-up.
  Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$out" 2>"$work/xvfb-$1.log" &
  echo $! >"$work/xvfb-$1.pid"
  for _ in $(seq 100); do grep -q . "$out" && break; sleep 0.1; done
  setxkbmap -display ":$(head -n1 "$out")" -layout us,ru,de
  echo ":$(head -n1 "$out")"
}

# Runs the watcher with a command; leaves "label: ..." in $work/<file> and prints the pid.
watch_launch() {
  local file=$1
  shift
  "$watch" watch --label "$@" >"$work/$file" 2>>"$work/stderr.log"
  awk '/^pid / { print $2 }' "$work/$file"
}

stop() {
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
}

resident() { awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "%.1f MB (peak %.1f MB)", r / 1024, h / 1024 }' "/proc/$1/status"; }

echo "bench: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
export XCURSOR_THEME=Adwaita
program_display=$(start_display program)
reference_display=$(start_display reference)
home=$work/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
run_program() {
  env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    DISPLAY="$program_display" XCURSOR_SIZE="$1" QT_QPA_PLATFORM=xcb "$program"
}

# 1 and 2: launches, interleaved with the reference's, each on a fresh cape folder.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/launch-program"
: >"$work/launch-reference"
for run in $(seq "$launches"); do
  rm -rf "$home/data" "$log"
  pid=$(XCURSOR_SIZE=24 DISPLAY="$program_display" watch_launch program.txt program -- \
    env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    XCURSOR_SIZE=24 "$program")
  child_pids+=("$pid")
  sed -n 1p "$work/program.txt" | tee -a "$work/launch-program-lines"
  sed -n 's/.*first final cursor \([0-9]*\) ms, cursor changes \([0-9]*\), other images shown first \([0-9]*\)/\1 \2 \3/p' \
    "$work/program.txt" >>"$work/launch-program"
  [ "$run" = 1 ] && program_memory_24=$(resident "$pid")
  stop "$pid"
  pid=$(DISPLAY="$reference_display" XCURSOR_SIZE=24 watch_launch reference.txt reference --give-up 5000 -- \
    "$watch" reference-tray)
  child_pids+=("$pid")
  grep -v '^pid' "$work/reference.txt" | tee -a "$work/launch-reference-lines"
  # Its cursor on screen, or else (no change seen) its own first turn of the event loop.
  { sed -n 's/.*first final cursor \([0-9]*\) ms, cursor changes \([0-9]*\), other images shown first \([0-9]*\)/\1 \2 \3/p' \
    "$work/reference.txt"; sed -n 's/.*first turn of the event loop \([0-9]*\) ms/\1 1 0/p' "$work/reference.txt"; } \
    >"$work/reference-figures"
  head -n1 "$work/reference-figures" >>"$work/launch-reference"
  [ "$run" = 1 ] && reference_memory=$(resident "$pid")
  if [ "$run" != "$launches" ]; then stop "$pid"; else reference_pid=$pid; fi
done

# Memory at size 96 (the launch at 24 is measured above), then the idle program at 24.
rm -rf "$home/data" "$log"
pid=$(XCURSOR_SIZE=96 DISPLAY="$program_display" watch_launch program96.txt program-96 -- \
  env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XCURSOR_SIZE=96 "$program")
child_pids+=("$pid")
sleep 1
program_memory_96=$(resident "$pid")
stop "$pid"
rm -rf "$home/data" "$log"
program_pid=$(XCURSOR_SIZE=24 DISPLAY="$program_display" watch_launch idle.txt idle -- \
  env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XCURSOR_SIZE=24 "$program")
child_pids+=("$program_pid")

# 3. Idle, both at once.
sleep 2
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s }'; }
declare -A t0 w0
for who in program reference; do
  pid_var=${who}_pid
  t0[$who]=$(ticks "${!pid_var}")
  w0[$who]=$(switches "${!pid_var}")
done
sleep "$idle_seconds"
declare -A idle_line
for who in program reference; do
  pid_var=${who}_pid
  t=$(($(ticks "${!pid_var}") - t0[$who]))
  w=$(($(switches "${!pid_var}") - w0[$who]))
  idle_line[$who]=$(awk -v t="$t" -v hz="$hz" -v s="$idle_seconds" -v w="$w" \
    'BEGIN { printf "%.3f s CPU per minute, %.1f wakeups per second", t / hz * 60 / s, w / s }')
done
# Requests sent on a stream socket (the X connection: no session bus runs here) per second.
x_calls() {
  timeout -s INT "$strace_seconds" strace -f -qq -yy -e trace=write,writev,sendmsg,sendto \
    -p "$1" -o "$work/strace-$1" 2>/dev/null || true
  awk -v s="$strace_seconds" '/UNIX-STREAM/ && !/= -1/ { n++ } END { printf "%.1f", n / s }' "$work/strace-$1"
}
program_x=$(x_calls "$program_pid")
reference_x=$(x_calls "$reference_pid")

median_of() { cut -d' ' -f"$2" "$work/$1" | median; }
echo
printf "%-44s %-46s %s\n" "What" "VavedozaveDavi" "minimal Qt tray app"
printf "%-44s %-46s %s\n" "launch: exec to final cursor, median of $launches" \
  "$(median_of launch-program 1) ms" "$(median_of launch-reference 1) ms"
printf "%-44s %-46s %s\n" "launch: cursor changes / other images first" \
  "$(median_of launch-program 2) / $(median_of launch-program 3)" \
  "$(median_of launch-reference 2) / $(median_of launch-reference 3)"
printf "%-44s %-46s %s\n" "resident memory, cursor size 24" "$program_memory_24" "$reference_memory"
printf "%-44s %-46s %s\n" "resident memory, cursor size 96" "$program_memory_96" "$reference_memory"
printf "%-44s %-46s %s\n" "idle over $idle_seconds s" "${idle_line[program]}" "${idle_line[reference]}"
printf "%-44s %-46s %s\n" "idle: writes to the X connection per second" "$program_x" "$reference_x"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
stop "$program_pid"
stop "$reference_pid"
