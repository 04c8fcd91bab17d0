#!/usr/bin/env bash
# Measures the program on a private virtual X server, side by side with a minimal reference
# client (not a test; needs the project built into build/ and Xvfb, setxkbmap):
#   1. switch-to-pixels: the time from an XKB group lock to the new cursor on screen, over
#      SWITCHES locks (default 100), for the reference client, then for the program: first its
#      first switch to each layout (SETTLE_SECONDS, default 3, after the launch), then repeats;
#   2. idle CPU: the program's user+system CPU time over IDLE_SECONDS (default 20) of doing
#      nothing, scaled to a minute;
#   3. resident memory of the program (now and peak);
#   4. new client to decoration: the time from a new client's first cursor ("left_ptr" from the
#      theme, as toolkits load it) on screen to the program's decorated cursor, over CLIENTS
#      clients (default 20, one a second), beside the switch floor measured in 1a.
#
#     bash bench/x11_switch_bench.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
switches=${SWITCHES:-100}
idle_seconds=${IDLE_SECONDS:-20}
program=$build/VavedozaveDavi
latency=$build/bench/x11_switch_latency
log=/tmp/VavedozaveDavi.log
work=$(mktemp -d /tmp/vd-bench-XXXXXX)
xvfb_pid=""
child_pid=""

cleanup() {
  if [ -n "$child_pid" ] && kill -0 "$child_pid" 2>/dev/null; then kill -KILL "$child_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

for file in "$program" "$latency"; do
  [ -x "$file" ] || { echo "bench: $file is missing; build the project first (bash scripts/build.sh)"; exit 1; }
done

Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
setxkbmap -display "$DISPLAY" -layout us,ru,de
echo "bench: display $DISPLAY, layouts us, ru, de, $switches switches each; $(nproc) cores"

# 1a. The reference client.
"$latency" reference &
child_pid=$!
sleep 0.5
"$latency" measure --switches "$switches" --label "reference client" || true
kill -TERM "$child_pid"
wait "$child_pid" || true
child_pid=""

# 1b. The program.
rm -f "$log"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$program" >"$work/program.out" 2>&1 &
child_pid=$!
for _ in $(seq 600); do
  grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null && break
  sleep 0.1
done
grep -q "Apply requested trigger=launch.*applied=true" "$log" || { echo "bench: the program did not launch"; cat "$work/program.out"; exit 1; }
# First switches after the launch has settled: to ru and de (never shown), back to us.
sleep "${SETTLE_SECONDS:-3}"
"$latency" measure --switches 3 --label "VavedozaveDavi first switches" || true
"$latency" measure --switches "$switches" --label "VavedozaveDavi  " || true

# 2. Idle CPU, after the last switch has settled.
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$child_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$idle_seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$idle_seconds" \
  'BEGIN { printf "idle CPU: %.3f s over %d s = %.3f s per minute\n", t / hz, s, t / hz * 60 / s }'

# 3. Memory.
grep -E '^(VmRSS|VmHWM)' "/proc/$child_pid/status" | awk '{ printf "%s %.1f MB\n", $1, $2 / 1024 }'

# 4. A new client's first cursor to the decoration (the floor for comparison is 1a's).
"$latency" new-client --clients "${CLIENTS:-20}" --label "new client to decoration" || true

kill -TERM "$child_pid"
wait "$child_pid" || true
child_pid=""
