"""See kwin_script_bench.sh."""
import argparse
import os
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'kde'))

from kwin_session import KwinSession, wait_for  # noqa: E402
from kwin_script_test import differing  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402

PLACE = (512, 400)


def p95(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * 0.95))]


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def idle_cpu(kwin, seconds):
    before = cpu_seconds(kwin.kwin.pid)
    time.sleep(seconds)
    return (cpu_seconds(kwin.kwin.pid) - before) / seconds * 100


# The square around the pointer's tip that the switch figure watches, in the screen's pixels.
AREA = (PLACE[0] - 60, PLACE[1] - 60, 120, 120)
# The program's steps (BADGEPOINT_TRACE_BADGE lines), in the order they come after a switch.
STEPS = [
    ('layout-signal', 'the program hears layoutChanged'),
    ('layout-read', 'the program has read the layout'),
    ('registrations-changed', 'the cursors are changed for the language'),
    ('picture-start', 'the badge picture is started'),
    ('picture-made', 'the badge picture is made'),
    ('badge-answered', "the script's WatchBadge is answered"),
]


def capture(k):
    """AREA as KWin composes it (with the pointer), raw; and how long asking for it took."""
    asked = time.monotonic()
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    fds.append(write_end)
    os.close(write_end)
    try:
        k.bus.call_with_unix_fd_list_sync(
            'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2', 'CaptureArea',
            GLib.Variant('(iiuua{sv}h)', AREA + ({'include-cursor': GLib.Variant('b', True),
                                                  'native-resolution': GLib.Variant('b', True)}, 0)),
            GLib.VariantType('(a{sv})'), Gio.DBusCallFlags.NONE, 10000, fds, None)
        del fds
        chunks = []
        while True:
            chunk = os.read(read_end, 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)
    finally:
        os.close(read_end)
    raw = bytearray(b''.join(chunks))
    raw[3::4] = b'\0' * (len(raw) // 4)  # the alpha byte of an RGB32 picture is undefined
    return (asked, time.monotonic()), bytes(raw)


def trace_lines(log):
    """[(seconds, step)] of the program's badge trace."""
    found = []
    with open(log, errors='replace') as f:
        for line in f:
            if line.startswith('badge-trace '):
                _, step, seconds = line.split()
                found.append((float(seconds), step))
    return found


def measure_switches(k, count, signalled, log, plain):
    """Switches through org.kde.keyboard, each at a user's pace after the last one showed; for
    each, from the call: KWin's signal, the program's steps, when the first screenshot that
    showed the new badge came back and when the one before it (which did not) did. A screenshot
    waits for KWin's next frame, so the badge reached the screen between the two."""
    badges = {}
    switches = []
    for i in range(count + 2):
        index = i % 2
        time.sleep(0.3)
        signalled.clear()
        started = time.monotonic()
        k.call('org.kde.keyboard', '/Layouts', 'org.kde.KeyboardLayouts', 'setLayout',
               GLib.Variant('(u)', (index,)), '(b)')
        before = started
        blank = False
        while True:
            (_, came), shot = capture(k)
            known = badges.get(index)
            if shot == known or (known is None and shot != plain and shot != badges.get(1 - index)):
                break
            blank = blank or shot == plain
            before = came
            if came - started > 5:
                raise RuntimeError('no badge change after a switch')
        if known is None:  # the first of each badge is made then: its settled picture is kept
            time.sleep(0.5)
            badges[index] = capture(k)[1]
            continue
        switches.append({'started': started, 'signal': signalled[0] if signalled else None, 'shown': came,
                         'not yet shown': before, 'blank': blank})
    trace = trace_lines(log)
    for n, switch in enumerate(switches):
        until = switches[n + 1]['started'] if n + 1 < len(switches) else float('inf')
        for seconds, step in trace:
            if switch['started'] <= seconds < until and step not in switch:
                switch[step] = seconds
    return switches


def report_switches(switches, resting, whole):
    def since(key):
        return [s[key] - s['started'] for s in switches if s.get(key) is not None]

    def ms(values):
        return '%.1f' % (p95(values) * 1000) if values else '-'

    print('switch to changed badge on screen, p95: %s ms  (KWin\'s layoutChanged signal, p95: %s ms)'
          % (ms(since('shown')), ms(since('signal'))))
    print('  on screen: the first screenshot that showed the new badge had come back by then; the one'
          ' before it, which did not, by %s ms (p95): a screenshot waits for KWin\'s next frame, so the'
          ' badge reached the screen between the two' % ms(since('not yet shown')))
    print('  reference, a screenshot by itself while nothing changes: p95 %s ms for the badge\'s square'
          ' (the figure\'s screenshots), %s ms for the whole screen turned into a picture file (the'
          ' motion figure\'s screenshots)' % (ms([came - asked for asked, came in resting]), ms(whole)))
    print('  switches with a screenshot of no badge between the old and the new: %d of %d'
          % (sum(s['blank'] for s in switches), len(switches)))
    print('  where the time goes, from the switch (p95 over %d switches):' % len(switches))
    print('    %-48s %8s ms' % ("KWin's layoutChanged (heard by the bench)", ms(since('signal'))))
    for step, meaning in STEPS:
        print('    %-48s %8s ms' % (meaning, ms(since(step))))
    print('    %-48s %8s ms' % ('the new badge is on screen (screenshot back)', ms(since('shown'))))

def main():
    parser = argparse.ArgumentParser()
    for name in ('--script', '--program', '--fake-input'):
        parser.add_argument(name, required=True)
    parser.add_argument('--switches', type=int, default=40)
    parser.add_argument('--moves', type=int, default=60)
    parser.add_argument('--idle', type=float, default=5)
    options = parser.parse_args()
    with KwinSession(layouts=['us', 'ru'], scripts=[('vavedozavedavi', options.script)],
                     fake_input=options.fake_input) as k:
        k.move_pointer(*PLACE)
        time.sleep(0.5)
        plain = k.screenshot('plain')
        plain_area = capture(k)[1]
        reference_cpu = idle_cpu(k, options.idle)
        env = k.app_env(x11=True)
        env['BADGEPOINT_TRACE_BADGE'] = '1'
        # The program's own log stays off: its path is fixed and shared with other runs.
        env['BADGEPOINT_ENABLE_LOGS'] = '0'
        env['WAYLAND_DISPLAY'] = 'wayland-vd'
        for key in ('QT_QPA_PLATFORM', 'GDK_BACKEND'):
            env.pop(key, None)
        log = os.path.join(k.root, 'program.log')
        with open(log, 'w') as out:
            program = subprocess.Popen([options.program], env=env, stdout=out, stderr=subprocess.STDOUT)
        try:
            wait_for('the script', lambda: 'KWin script attached' in open(log).read(), timeout=30)
            # KWin's own signal, heard on a connection of its own.
            signalled = []
            bus = Gio.DBusConnection.new_for_address_sync(
                k.env['DBUS_SESSION_BUS_ADDRESS'],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
            bus.signal_subscribe(None, 'org.kde.KeyboardLayouts', 'layoutChanged', '/Layouts', None,
                                 Gio.DBusSignalFlags.NONE, lambda *a: signalled.append(time.monotonic()), None)
            loop = GLib.MainLoop()
            threading.Thread(target=loop.run, daemon=True).start()
            switches = measure_switches(k, options.switches, signalled, log, plain_area)
            resting = [capture(k)[0] for _ in range(30)]
            whole = []
            for _ in range(5):
                asked = time.monotonic()
                os.remove(k.screenshot('whole').path)
                whole.append(time.monotonic() - asked)
            badge = differing(k.screenshot('badge'), plain, PLACE)
            in_step = 0
            for i in range(options.moves):
                place = (200 + (i * 37) % 600, 150 + (i * 53) % 450)
                k.move_pointer(*place)
                picture = k.screenshot('move')
                os.remove(picture.path)
                if differing(picture, plain, PLACE) is not None:
                    seen = sum(1 for (dx, dy), v in badge.items()
                               if picture.pixel(place[0] + dx, place[1] + dy) == v)
                    in_step += seen > 0.6 * len(badge)
            k.move_pointer(*PLACE)
            time.sleep(1)
            program_cpu = idle_cpu(k, options.idle)
            loop.quit()
        finally:
            program.kill()
            program.wait()
    report_switches(switches, resting, whole)
    print('badge in step with the pointer: %d of %d screenshots while moving (%.0f %%)'
          % (in_step, options.moves, 100.0 * in_step / options.moves))
    print('KWin CPU while the pointer rests: %.2f %% with the program  (reference, before it: %.2f %%)'
          % (program_cpu, reference_cpu))


if __name__ == '__main__':
    main()
