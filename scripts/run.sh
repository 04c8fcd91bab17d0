#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program.
#
# With an X display (DISPLAY set) the program runs there, on your desktop, until you quit it
# from its menu or stop it (Ctrl+C).
#
# Without one it shows what it does on a private virtual X server: three keyboard layouts
# (us, ru, de), the program started, each layout locked in turn with a picture of the pointer
# saved for it under out/, then the program stopped with SIGTERM, and a last picture compared
# with the pointer as the desktop showed it before the launch, to show that the original cursor
# is back.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

if [ -n "${DISPLAY:-}" ]; then
  exec build/VavedozaveDavi "$@"
fi

program=build/VavedozaveDavi
snapshot=build/tools/cursor_snapshot
switch=build/tools/xkb_switch
log=/tmp/VavedozaveDavi.log
out=out
mkdir -p "$out"
work=$(mktemp -d /tmp/vd-run-XXXXXX)
xvfb_pid=""
program_pid=""

cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill -KILL "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Polls `command` every 0.1 s until it succeeds, for at most `seconds`.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The "pixels=..." value of a snapshot line.
pixels_of() { sed -n 's/.*pixels=\([0-9a-f]*\).*/\1/p' <<<"$1"; }

echo "run: no DISPLAY; starting a private virtual X server"
Xvfb -displayfd 1 -noreset -nolisten tcp -screen 0 1024x768x24 >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 10 grep -q . "$work/display" || { echo "run: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
echo "run: display $DISPLAY, layouts us, ru, de"
setxkbmap -display "$DISPLAY" -layout us,ru,de
"$switch" 0

own=$("$snapshot" "$out/pointer-before.png")
show() { printf 'run: %-26s %s -> %s\n' "$1" "$2" "$3"; }
show "the desktop's own pointer:" "$own" "$out/pointer-before.png"

rm -f "$log"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$program" "$@" >"$work/program.out" 2>&1 &
program_pid=$!
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
launched() { grep -q "Apply requested trigger=launch.*applied=true" "$log" 2>/dev/null; }
if ! wait_for 60 launched; then
  echo "run: the program did not finish its launch; its output:"
  cat "$work/program.out"
  exit 1
fi

previous=$("$snapshot" "$out/pointer-en.png")
show "layout group 0 (us, en):" "$previous" "$out/pointer-en.png"
for entry in 1:ru:ru 2:de:de 0:us:en-again; do
  group=${entry%%:*}
  layout=$(cut -d: -f2 <<<"$entry")
  name=${entry##*:}
  "$switch" "$group"
  changed() { [ "$(pixels_of "$("$snapshot" "$work/probe.png")")" != "$(pixels_of "$previous")" ]; }
  if ! wait_for 10 changed; then
    echo "run: the pointer did not change after locking group $group"
    exit 1
  fi
  previous=$("$snapshot" "$out/pointer-$name.png")
  show "layout group $group ($layout, ${name%-again}):" "$previous" "$out/pointer-$name.png"
done

echo "run: stopping the program with SIGTERM"
kill -TERM "$program_pid"
ended() { [ ! -e "/proc/$program_pid" ] || grep -q '^[0-9]* (.*) Z' "/proc/$program_pid/stat"; }
wait_for 30 ended || { echo "run: the program did not stop"; exit 1; }
status=0
wait "$program_pid" || status=$?
program_pid=""
after=$("$snapshot" "$out/pointer-after-quit.png")
echo "run: the program ended (status $status)"
show "after quitting:" "$after" "$out/pointer-after-quit.png"
if [ "$(pixels_of "$after")" = "$(pixels_of "$own")" ]; then
  echo "run: the original cursor is back: the pointer after quitting is pixel for pixel the desktop's own, as before the launch"
else
  echo "run: the pointer after quitting DIFFERS from the desktop's own before the launch"
  exit 1
fi
