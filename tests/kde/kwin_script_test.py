"""The KWin script with the program itself, in a headless KWin 5.27 Wayland session.

One KWin for every check: layouts us and ru (KWin's org.kde.keyboard); a GTK 3 and a Qt 6 window
on Wayland and an xterm on Xwayland; the program started as on a Plasma Wayland login, its
script installed and turned on for the user. Screenshots (with the pointer) show exactly one
badge, the current layout's, beside the pointer over the desktop and each window; a click where
the badge is reaches the window below; kill -9 of the program takes the badge away within a
second.

    kwin_script_test.py --script desktop/kwin-script --program build/VavedozaveDavi \\
        --qt-window build/fixtures/qt_window --fake-input build/fixtures/kwin_fake_input

Exits 77 (skipped) where kwin_wayland is not installed. VD_KEEP_KWIN_SESSION=1 keeps the
screenshots and logs (the folder is printed).
"""

import argparse
import os
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from kwin_session import KwinSession, SessionError, kwin_path, wait_for  # noqa: E402
from gi.repository import GLib  # noqa: E402

SCRIPT_ID = 'vavedozavedavi'
PROGRAM_NAME = 'com.vavedozavedavi.VavedozaveDavi'
LAYOUTS = ['us', 'ru']
# The pointer's places: over the bare desktop and over each window, away from their edges.
DESKTOP = (512, 600)
REACH = 60  # the badge lies within this many pixels of the pointer's tip

options = None


def differing(picture, reference, around):
    """{(dx, dy): (r, g, b)} of the pixels within REACH of `around` that differ from `reference`."""
    found = {}
    x0, y0 = around
    for y in range(max(0, y0 - REACH), min(picture.height, y0 + REACH)):
        for x in range(max(0, x0 - REACH), min(picture.width, x0 + REACH)):
            value = picture.pixel(x, y)
            if value != reference.pixel(x, y):
                found[(x - x0, y - y0)] = value
    return found


def matching(picture, badge, around):
    """How many of the badge's pixels the picture shows, the badge laid at `around`."""
    return sum(1 for (dx, dy), value in badge.items() if picture.pixel(around[0] + dx, around[1] + dy) == value)


class KwinScriptTest(unittest.TestCase):
    kwin = None
    program = None

    @classmethod
    def setUpClass(cls):
        cls.kwin = KwinSession(layouts=LAYOUTS, scripts=[(SCRIPT_ID, options.script)],
                               fake_input=options.fake_input)
        cls.kwin.__enter__()
        try:
            cls.set_up()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def set_up(cls):
        k = cls.kwin
        print('kwin_wayland started in %.1f s (session folder %s)' % (k.start_seconds, k.root), file=sys.stderr)
        gtk = os.path.join(HERE, '..', 'gnome', 'gtk3_window.py')
        cls.gtk = k.launch([sys.executable, gtk, 'vd-gtk3'], name='gtk3')
        k.launch([options.qt_window, 'vd-qt6'], name='qt6')
        k.launch(['xterm', '-title', 'vd-xterm', '-geometry', '40x12'], x11=True, name='xterm')
        cls.places = {'desktop': DESKTOP}
        for title, x in {'vd-gtk3': 20, 'vd-qt6': 360, 'vd-xterm': 700}.items():
            k.wait_window(title)
            k.place_window(title, x, 80, 300, 260)
        for title, x in {'vd-gtk3': 20, 'vd-qt6': 360, 'vd-xterm': 700}.items():
            wait_for('%s in place' % title, lambda: k.windows()[title][:2] == (x, 80), timeout=10, interval=0.2)
            cls.places[title] = (x + 120, 80 + 150)
        # The pointer alone, before the program: what every badge is told from.
        cls.plain = {}
        for name, place in cls.places.items():
            k.move_pointer(*place)
            time.sleep(0.3)
            cls.plain[name] = k.screenshot('plain-' + name)
        cls.start_program()

    @classmethod
    def start_program(cls):
        k = cls.kwin
        env = k.app_env(x11=True)
        env['WAYLAND_DISPLAY'] = 'wayland-vd'
        for key in ('QT_QPA_PLATFORM', 'GDK_BACKEND'):
            env.pop(key, None)
        cls.program_log = os.path.join(k.root, 'program-%d.log' % time.monotonic_ns())
        with open(cls.program_log, 'w') as out:
            cls.program = subprocess.Popen([options.program], env=env, stdout=out, stderr=subprocess.STDOUT,
                                           stdin=subprocess.DEVNULL)
        wait_for('the script to attach', lambda: 'KWin script attached' in cls.read_log(), timeout=30)

    @classmethod
    def read_log(cls):
        with open(cls.program_log, errors='replace') as f:
            return f.read()

    @classmethod
    def tearDownClass(cls):
        if cls.program and cls.program.poll() is None:
            cls.program.kill()
            cls.program.wait()
        if cls.kwin:
            cls.kwin.__exit__(None, None, None)

    # -- helpers -----------------------------------------------------------------------------

    def set_layout(self, index):
        self.kwin.call('org.kde.keyboard', '/Layouts', 'org.kde.KeyboardLayouts', 'setLayout',
                       GLib.Variant('(u)', (index,)), '(b)')

    def badge_at(self, name, shot):
        """The badge beside the pointer at the named place: what differs from the pointer alone."""
        self.kwin.move_pointer(*self.places[name])
        time.sleep(0.15)
        picture = self.kwin.screenshot(shot)
        return picture, differing(picture, self.plain[name], self.places[name])

    def wait_badge(self, name, shot, unlike=None):
        """The badge on the desktop once it is there (and, with `unlike`, once it changed)."""
        def found():
            _, badge = self.badge_at(name, shot)
            if len(badge) < 20 or (unlike is not None and matching_fraction(badge, unlike) > 0.5):
                return None
            return badge
        return wait_for('the badge (%s)' % shot, found, timeout=10, interval=0.1)

    # -- checks ------------------------------------------------------------------------------

    def test_1_badge_beside_pointer_over_every_window_follows_layout(self):
        badges = {}
        for index, layout in enumerate(LAYOUTS):
            self.set_layout(index)
            badges[layout] = self.wait_badge('desktop', 'desktop-' + layout,
                                             unlike=badges.get(LAYOUTS[index - 1]) if index else None)
            dxs = [dx for dx, _ in badges[layout]]
            dys = [dy for _, dy in badges[layout]]
            # Beside the tip, not over it: below and to the right, as the renderer places it.
            self.assertGreater(max(dxs), 4, layout)
            self.assertGreater(max(dys), 4, layout)
            for name in ('vd-gtk3', 'vd-qt6', 'vd-xterm'):
                picture, seen = self.badge_at(name, '%s-%s' % (name, layout))
                shown = matching(picture, badges[layout], self.places[name])
                # The badge's opaque inside shows as on the desktop (its soft edge blends with the window).
                self.assertGreater(shown, 0.6 * len(badges[layout]), '%s %s: %s' % (name, layout, picture.path))
                # Exactly one badge: nothing else near the pointer changed beyond one badge's pixels.
                self.assertLess(len(seen), 1.6 * len(badges[layout]), '%s %s: %s' % (name, layout, picture.path))
        self.assertLess(matching_fraction(badges['us'], badges['ru']), 0.5)
        type(self).badge_us = badges[LAYOUTS[-1]]

    def test_2_click_where_badge_is_reaches_window_below(self):
        badge = self.wait_badge('vd-gtk3', 'click-before')
        # The middle of the badge's pixels, as a point on the GTK window.
        dx = sorted(dx for dx, _ in badge)[len(badge) // 2]
        dy = sorted(dy for _, dy in badge)[len(badge) // 2]
        x, y = self.places['vd-gtk3']
        spot = (x + dx, y + dy)
        self.kwin.move_pointer(x, y)
        self.kwin.move_pointer(*spot)
        self.kwin.click()
        log = os.path.join(self.kwin.root, 'gtk3.log')

        def pressed():
            with open(log) as f:
                return [line for line in f if line.startswith('press ')]
        presses = wait_for('the GTK window to see the click', pressed, timeout=5)
        window = self.kwin.windows()['vd-gtk3']
        px, py = (int(v) for v in presses[-1].split()[1:3])
        # Where the pointer was, in the window (its frame's title bar and border aside).
        self.assertLess(abs(window[0] + px - spot[0]), 12, presses)
        self.assertLess(abs(spot[1] - (window[1] + py)), 60, presses)

    def test_3_kill_removes_badge_within_a_second(self):
        self.wait_badge('desktop', 'before-kill')
        self.program.send_signal(signal.SIGKILL)
        self.program.wait()
        killed = time.monotonic()
        gone_after = None
        while time.monotonic() - killed < 3:
            picture = self.kwin.screenshot('after-kill')
            if len(differing(picture, self.plain['desktop'], self.places['desktop'])) == 0:
                gone_after = time.monotonic() - killed
                break
        print('badge gone %.3f s after kill -9' % (gone_after or -1), file=sys.stderr)
        self.assertIsNotNone(gone_after, 'the badge stayed after kill -9: %s' % picture.path)
        self.assertLess(gone_after, 1.0)


def matching_fraction(badge, other):
    same = sum(1 for place, value in badge.items() if other.get(place) == value)
    return same / max(1, len(badge))


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument('--script', required=True)
    parser.add_argument('--program', required=True)
    parser.add_argument('--qt-window', required=True)
    parser.add_argument('--fake-input', required=True)
    options, rest = parser.parse_known_args()
    if not kwin_path():
        print('kwin_wayland is not installed: skipped', file=sys.stderr)
        return 77
    started = time.monotonic()
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    print('kwin_script test: %.1f s' % (time.monotonic() - started), file=sys.stderr)
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
