#!/usr/bin/env bash
# Launches the program on a private virtual X server with a cape of huge frames in its capes
# folder (about 262 KB on disk: four 4096 x 4096 frames that compress to almost nothing), and
# with a cape of 64 frames of 1024 x 1024 (the largest a load accepts), side by side with a
# normal launch (empty capes folder), in turn, RUNS times each (default 5).
# For each launch: the wall time from start to the end of the launch's first apply (its log
# line), the CPU time of the whole process until then, and its peak resident memory. Prints the
# median of each. Not a test; needs the project built into build/ and Xvfb, python3.
#
#     bash bench/cape_launch_bench.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-5}
program=$build/VavedozaveDavi
log=/tmp/VavedozaveDavi.log
work=$(mktemp -d /tmp/vd-cape-bench-XXXXXX)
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

[ -x "$program" ] || { echo "bench: $program is missing; build the project first"; exit 1; }

# The cape of huge frames, for the language and style of a first launch (en, letterBadge).
python3 - "$work/huge.cape" "$work/many.cape" <<'EOF'
import plistlib, struct, sys, zlib

def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\0" + b"\0" * (4 * width)
    pixels = zlib.compress(row * height, 9)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")

# Four different frames (equal ones would be stored once).
frames = [png(4096 - i, 4096) for i in range(4)]
cursor = {"FrameCount": 4, "FrameDuration": 0.1, "HotSpotX": 4.0, "HotSpotY": 4.0,
          "PointsWide": 32.0, "PointsHigh": 32.0, "Representations": frames}
root = {"Cursors": {"com.apple.coregraphics.Arrow": cursor}, "BadgepointPayloadVersion": 5,
        "BadgepointLanguageCode": "en", "BadgepointStyleCode": "letterbadge"}
with open(sys.argv[1], "wb") as out:
    plistlib.dump(root, out, fmt=plistlib.FMT_BINARY)

# Sixty-four frames of the largest size a load accepts, within its pixel budget.
cursor = dict(cursor, FrameCount=64, Representations=[png(1024, 1024 - i) for i in range(64)])
root["Cursors"] = {"com.apple.coregraphics.Arrow": cursor}
with open(sys.argv[2], "wb") as out:
    plistlib.dump(root, out, fmt=plistlib.FMT_BINARY)
EOF

Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
echo "bench: display $DISPLAY, capes of $(stat -c %s "$work/huge.cape") and $(stat -c %s "$work/many.cape") bytes, $runs launches each; $(nproc) cores"

hz=$(getconf CLK_TCK)
# One launch in a fresh home; `with_cape` names the cape put in place first, if any. Appends
# "wall_ms cpu_ms peak_mb" to $work/<label>.
launch() {
  local label=$1 with_cape=$2
  local home="$work/home-$label-$3"
  mkdir -p "$home/runtime" "$home/data/VavedozaveDavi/capes" && chmod 700 "$home/runtime"
  if [ -n "$with_cape" ]; then
    cp "$work/$with_cape" "$home/data/VavedozaveDavi/capes/com.vavedozavedavi.en.letterbadge.cape"
  fi
  rm -f "$log"
  local start end
  start=$(date +%s%N)
  HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
    "$program" >"$home/program.out" 2>&1 &
  child_pid=$!
  until grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null; do
    kill -0 "$child_pid" 2>/dev/null || { echo "bench: the program ended"; cat "$home/program.out"; exit 1; }
    sleep 0.01
  done
  end=$(date +%s%N)
  local ticks peak
  ticks=$(awk '{print $14 + $15}' "/proc/$child_pid/stat")
  peak=$(awk '/^VmHWM/ {print $2}' "/proc/$child_pid/status")
  kill -TERM "$child_pid"
  wait "$child_pid" || true
  child_pid=""
  echo "$(((end - start) / 1000000)) $((ticks * 1000 / hz)) $((peak / 1024))" >>"$work/$label"
}

for run in $(seq "$runs"); do
  launch normal "" "$run"
  launch huge huge.cape "$run"
  launch many many.cape "$run"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf "%-34s %12s %12s %12s\n" "launch (median of $runs)" "wall ms" "CPU ms" "peak MB"
for label in normal huge many; do
  case $label in
    normal) name="normal (no cape)" ;;
    huge) name="cape of four 4096-pixel frames" ;;
    many) name="cape of 64 1024-pixel frames" ;;
  esac
  printf "%-34s %12s %12s %12s\n" "$name" \
    "$(cut -d' ' -f1 "$work/$label" | median)" "$(cut -d' ' -f2 "$work/$label" | median)" \
    "$(cut -d' ' -f3 "$work/$label" | median)"
done
