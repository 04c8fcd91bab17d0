#!/usr/bin/env bash
# Input sources under the input-method frameworks, measured in one run on a private virtual X
# server and a private session bus (not a test; needs the project built into build/, Xvfb,
# setxkbmap, dbus-daemon, fcitx5 and ibus):
#   1. the cost of one poll of the current source with Fcitx5 running (a D-Bus round trip),
#      beside the plain XKB read (input_sources_bench);
#   2. switch-to-pixels: from an XKB group lock to the new cursor on screen, then from an IBus
#      engine change (SetGlobalEngine) to the new cursor on screen, with the same program,
#      SWITCHES each (default 60).
#
#     bash bench/input_method_bench.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
switches=${SWITCHES:-60}
program=$build/VavedozaveDavi
latency=$build/bench/x11_switch_latency
poll=$build/bench/input_sources_bench
log=/tmp/VavedozaveDavi.log
work=$(mktemp -d /tmp/vd-imbench-XXXXXX)
pids=()

cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

for file in "$program" "$latency" "$poll"; do
  [ -x "$file" ] || { echo "bench: $file is missing; build the project first"; exit 1; }
done

Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
setxkbmap -display "$DISPLAY" -layout us,ru,de
dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do grep -q . "$work/bus" && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/fcitx5" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=keyboard-us\n\n[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=hangul\nLayout=\n\n[GroupOrder]\n0=Default\n' \
  >"$XDG_CONFIG_HOME/fcitx5/profile"
echo "bench: display $DISPLAY, private session bus; $(nproc) cores"

# 1. One poll, Fcitx5 and XKB.
fcitx5 --disable=classicui,notificationitem,kimpanel >"$work/fcitx5.log" 2>&1 &
fcitx5_pid=$!
pids+=($fcitx5_pid)
for _ in $(seq 100); do fcitx5-remote >/dev/null 2>&1 && break; sleep 0.1; done
"$poll" --benchmark_min_time=0.5 2>/dev/null | grep -E '^(BM_|Benchmark)'
kill -TERM "$fcitx5_pid" 2>/dev/null || true; wait "$fcitx5_pid" 2>/dev/null || true
rm -rf "$XDG_CONFIG_HOME/ibus"
setxkbmap -display "$DISPLAY" -layout us,ru,de # Fcitx5 set its group's one layout

# 2. Switch-to-pixels, the program first on XKB, then following IBus.
rm -f "$log"
"$program" >"$work/program.out" 2>&1 &
pids+=($!)
for _ in $(seq 600); do grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null && break; sleep 0.1; done
"$latency" measure --switches "$switches" --label "XKB group lock      " || { echo "program output:"; cat "$work/program.out"; }
ibus-daemon --panel=disable >"$work/ibus.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do ibus engine xkb:us::eng >/dev/null 2>&1 && break; sleep 0.1; done
for _ in $(seq 100); do grep -q "Input sources from IBus" "$work/program.out" && break; sleep 0.1; done
export IBUS_ADDRESS=$(ibus address)
"$latency" measure --switches "$switches" --ibus-engines xkb:us::eng,xkb:ru::rus,hangul \
  --label "IBus engine change  " || true
