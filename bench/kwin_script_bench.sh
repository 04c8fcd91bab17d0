#!/usr/bin/env bash
# The KWin script's figures on a headless KWin 5.27 (started and stopped here, on a private
# session bus) with the built program: a layout switch to the changed badge on screen (p95)
# beside the switch to KWin's own layoutChanged signal, with the program's own steps (its
# BADGEPOINT_TRACE_BADGE trace) and a screenshot's own cost as references; the badge in step
# with the pointer per screenshot while it moves; KWin's CPU while the pointer rests, with the
# program and before it. The program's log file stays off (its path is shared with other runs).
#
#     bash bench/kwin_script_bench.sh [--switches 40] [--moves 60] [--idle 5]
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 bench/kwin_script_bench.py --script desktop/kwin-script --program build/VavedozaveDavi \
  --fake-input build/fixtures/kwin_fake_input "$@"
