#!/usr/bin/env bash
# The GNOME Shell companion's figures on a headless GNOME Shell (started and stopped here, on
# private buses): the badge against the panel's input-source label over N switches, the drawn
# copy against the pointer per frame, and the shell's idle CPU with and without the program
# beside each other. With the built program when it is there, else with the test's stand-in.
#
#     bash bench/gnome_shell_companion_bench.sh [--switches 200] [--moves 200] [--idle 10]
set -euo pipefail
cd "$(dirname "$0")/.."
program=()
if [ -x build/VavedozaveDavi ]; then program=(--program build/VavedozaveDavi); fi
exec /usr/bin/python3 bench/gnome_shell_companion_bench.py --extension desktop/gnome-shell "${program[@]}" "$@"
