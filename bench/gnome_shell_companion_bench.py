"""The GNOME Shell companion's figures on a headless GNOME Shell 43 (see
gnome_shell_companion_bench.sh): switches, pointer following and idle work, measured from the
shell's own frames.

    gnome_shell_companion_bench.py --extension desktop/gnome-shell [--program build/VavedozaveDavi]
        [--switches 200] [--moves 200] [--idle 10]

Without --program a stand-in for the program (tests/gnome/standin_program.py) decorates the
sprites. Prints figures; sets no thresholds.
"""

import argparse
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, 'tests/gnome'))

from gnome_session import GnomeSession, SessionError, wait_for  # noqa: E402

UUID = 'vavedozavedavi@vavedozavedavi.com'
COMPANION_JS = 'Main.extensionManager.lookup("%s").stateObj._companion' % UUID

# A probe run after each frame is painted: the frame in which the panel's input-source label and
# the companion's drawn picture first show a switch, and whether the drawn copy stands where the
# pointer is.
PROBE = '''(() => {
    const c = %s;
    const manager = imports.ui.status.keyboard.getInputSourceManager();
    const indicator = Main.panel.statusArea.keyboard;
    const b = global._vdBench = {frame: 0, switch: null, follow: {frames: 0, off: 0, maxOff: 0}};
    b.id = global.stage.connect('after-paint', () => {
        b.frame++;
        const s = b.switch;
        if (s) {
            if (s.labelFrame === null && indicator._indicatorLabels[s.index].visible)
                s.labelFrame = b.frame;
            if (s.badgeFrame === null && c._drawing && c._badge === s.badge && c._actor.visible &&
                c._actor.get_content() === s.content)
                s.badgeFrame = b.frame;
        }
        if (b.following && c._shown && c._actor.visible) {
            const [x, y] = global.get_pointer();
            const [ax, ay] = c._actor.get_position();
            const off = Math.max(Math.abs(ax + c._shown.hotX * c._shown.scale - x),
                Math.abs(ay + c._shown.hotY * c._shown.scale - y));
            b.follow.frames++;
            if (off > 0) b.follow.off++;
            b.follow.maxOff = Math.max(b.follow.maxOff, off);
        }
    });
    // Before switching to source `index`: its badge, and the picture that badge draws for the
    // current sprite.
    b.arm = index => {
        const source = manager.inputSources[index];
        const badge = c._sourceBadges.get(source.type + ':' + source.id);
        const decoration = badge && c._sprite && c._decorations.get(c._sprite.key + '/' + badge);
        b.switch = {index, badge, content: decoration && !decoration.plain ? decoration.content : null,
            labelFrame: null, badgeFrame: null};
        return !!b.switch.content;
    };
    return true;
})()''' % COMPANION_JS


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--extension', default=os.path.join(ROOT, 'desktop/gnome-shell'))
    parser.add_argument('--program')
    parser.add_argument('--switches', type=int, default=200)
    parser.add_argument('--moves', type=int, default=200)
    parser.add_argument('--idle', type=float, default=10)
    args = parser.parse_args()

    sources = [('xkb', 'us'), ('xkb', 'ru'), ('ibus', 'hangul')]
    with GnomeSession(extensions=[(UUID, args.extension)], sources=sources) as g:
        print('gnome-shell start: %.1f s' % g.start_seconds)
        shell_pid = g.shell.pid

        def idle_cpu(what):
            g.move_pointer(500, 500)
            time.sleep(1)
            before = cpu_seconds(shell_pid)
            time.sleep(args.idle)
            used = cpu_seconds(shell_pid) - before
            print('idle, %-44s shell CPU %6.1f ms per second' % (what + ':', used * 1000 / args.idle))

        idle_cpu('no program (reference)')
        if args.program:
            command = [args.program]
        else:
            command = [sys.executable, os.path.join(ROOT, 'tests/gnome/standin_program.py')]
        log = open(os.path.join(g.root, 'program.log'), 'w')
        program = subprocess.Popen(command, env=g.app_env(session=True), stdout=log, stderr=subprocess.STDOUT)
        try:
            wait_for('the badge', lambda: g.eval('(c => c._drawing && c._badge !== "")(%s)' % COMPANION_JS),
                     timeout=60)
            g.eval(PROBE)
            # Each source once first, so that every badge was drawn and sent before measuring.
            for index in (1, 2, 0):
                g.select_source(index)
                time.sleep(1)
            same = later = missing = unknown = 0
            lags = []
            for n in range(args.switches):
                index = (n + 1) % len(sources)
                if not g.eval('global._vdBench.arm(%d)' % index):
                    unknown += 1
                    g.select_source(index)
                    time.sleep(0.5)
                    continue
                g.select_source(index)
                try:
                    result = wait_for('the switch shown', lambda: g.eval(
                        '(s => s.labelFrame !== null && s.badgeFrame !== null ? s : null)(global._vdBench.switch)'),
                        timeout=2, interval=0.01)
                except SessionError:
                    result = {'badgeFrame': None}
                if result['badgeFrame'] is None:
                    missing += 1
                elif result['badgeFrame'] == result['labelFrame']:
                    same += 1
                else:
                    later += 1
                    lags.append(result['badgeFrame'] - result['labelFrame'])
            print('switches: %d; badge in the same frame as the panel label: %d (%.1f %%), later: %d%s, '
                  'not within 2 s: %d; skipped (badge of the source not known to the companion): %d'
                  % (args.switches, same, 100.0 * same / max(1, args.switches - unknown), later,
                     ' (by %s frames)' % sorted(set(lags)) if lags else '', missing, unknown))

            g.eval('global._vdBench.following = true; true')
            for n in range(args.moves):
                g.move_pointer(200 + (n * 37) % 600, 150 + (n * 53) % 450)
            follow = g.eval('global._vdBench.follow')
            print('pointer moves: %d; frames painted while drawing: %d, with the copy off the pointer: %d '
                  '(at most %g px)' % (args.moves, follow['frames'], follow['off'], follow['maxOff']))
            g.eval('global._vdBench.following = false; global.stage.disconnect(global._vdBench.id); true')
            idle_cpu('program attached, badge drawn')
        finally:
            program.terminate()
            program.wait()
            log.close()


if __name__ == '__main__':
    main()
