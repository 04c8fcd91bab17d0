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
        reference_cpu = idle_cpu(k, options.idle)
        env = k.app_env(x11=True)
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
            badges = {}
            to_picture, to_signal = [], []
            for i in range(options.switches + 2):
                index = i % 2
                signalled.clear()
                started = time.monotonic()
                k.call('org.kde.keyboard', '/Layouts', 'org.kde.KeyboardLayouts', 'setLayout',
                       GLib.Variant('(u)', (index,)), '(b)')
                while True:
                    shot = differing(k.screenshot('switch'), plain, PLACE)
                    other = badges.get(1 - index)
                    if shot and (other is None or shot != other):
                        break
                    if time.monotonic() - started > 5:
                        raise RuntimeError('no badge change after a switch')
                done = time.monotonic()
                badges[index] = shot
                if i >= 2:  # the first of each badge is made then
                    to_picture.append(done - started)
                    if signalled:
                        to_signal.append(signalled[0] - started)
                os.remove(os.path.join(k.root, '%02d-switch.png' % k.shots))
            in_step = 0
            badge = badges[(options.switches + 1) % 2]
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
    print('switch to changed badge on screen, p95: %.1f ms  (KWin\'s layoutChanged signal, p95: %.1f ms;'
          ' each screenshot itself takes part of it)' % (p95(to_picture) * 1000, p95(to_signal or [0]) * 1000))
    print('badge in step with the pointer: %d of %d screenshots while moving (%.0f %%)'
          % (in_step, options.moves, 100.0 * in_step / options.moves))
    print('KWin CPU while the pointer rests: %.2f %% with the program  (reference, before it: %.2f %%)'
          % (program_cpu, reference_cpu))


if __name__ == '__main__':
    main()
