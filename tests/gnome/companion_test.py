"""The GNOME Shell companion in a headless GNOME Shell Wayland session.

One shell for every check: sources us, ru and Hangul (IBus); a GTK 3 and a Qt 6 window on
Wayland and an xterm on Xwayland; a stand-in for the program (standin_program.py) that decorates
each sprite with a square of its badge's colour. Screenshots (with the pointer) show exactly one
badge, of the current source's colour, beside the pointer over the desktop and each window;
kill -9 of the program gives the plain pointer back at once; only the name's owner may call, and
a bad call changes nothing.

    companion_test.py --extension desktop/gnome-shell --qt-window build/fixtures/qt_window

Exits 77 (skipped) where gnome-shell is not installed. VD_KEEP_GNOME_SESSION=1 keeps the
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

import gnome_session  # noqa: E402
from gnome_session import GnomeSession, wait_for  # noqa: E402

UUID = 'vavedozavedavi@vavedozavedavi.com'
PROGRAM_NAME = 'com.vavedozavedavi.VavedozaveDavi'
COMPANION = ('org.gnome.Shell', '/com/vavedozavedavi/VavedozaveDavi/Companion',
             'com.vavedozavedavi.VavedozaveDavi.Companion1')
ERROR = 'com.vavedozavedavi.VavedozaveDavi.Error.'
SOURCES = [('xkb', 'us'), ('xkb', 'ru'), ('ibus', 'hangul')]
# The stand-in's badge colours (R, G, B) by source, and its square's place beside the sprite.
COLOURS = {'xkb:us': (255, 0, 0), 'xkb:ru': (0, 255, 0), 'ibus:hangul': (0, 0, 255)}
SQUARE, GAP = 12, 2
COMPANION_JS = 'Main.extensionManager.lookup("%s").stateObj._companion' % UUID

options = None


def read(path):
    with open(path) as f:
        return f.read()


def count_colour(picture, colour, around):
    """How many pixels of the screenshot within 60 pixels of `around` are exactly `colour`."""
    channels, stride = picture.channels, picture.stride
    left, right = max(0, around[0] - 60), min(picture.width, around[0] + 60)
    top, bottom = max(0, around[1] - 60), min(picture.height, around[1] + 60)
    rows = b''.join(picture.data[y * stride + left * channels:y * stride + right * channels]
                    for y in range(top, bottom))
    match = -1
    for channel, value in enumerate(colour):
        table = bytes(1 if v == value else 0 for v in range(256))
        match &= int.from_bytes(rows[channel::channels].translate(table), 'big')
    return bin(match).count('1')


def box(picture, around, reach=60):
    return (max(0, around[0] - reach), max(0, around[1] - reach),
            min(picture.width, around[0] + reach), min(picture.height, around[1] + reach))


def count_colourful(picture, around):
    """Pixels of a clear colour within 60 pixels of `around` (a badge's disc: the pointer's own
    sprites and the test's windows are black, white and grey)."""
    left, top, right, bottom = box(picture, around)
    count = 0
    for y in range(top, bottom):
        for x in range(left, right):
            r, g, b = picture.pixel(x, y)
            if max(r, g, b) - min(r, g, b) > 80:
                count += 1
    return count


def region(picture, around):
    left, top, right, bottom = box(picture, around)
    return b''.join(picture.data[y * picture.stride + left * picture.channels:
                                 y * picture.stride + right * picture.channels] for y in range(top, bottom))


class CompanionTest(unittest.TestCase):
    gnome = None

    @classmethod
    def setUpClass(cls):
        # A grey desktop: the only clear colours on screen are the badges (and the windows' icons).
        grey = [('org.gnome.desktop.background', key, value) for key, value in (
            ('picture-uri', "''"), ('picture-uri-dark', "''"), ('picture-options', "'none'"),
            ('color-shading-type', "'solid'"), ('primary-color', "'#777777'"))]
        cls.gnome = GnomeSession(extensions=[(UUID, options.extension)], sources=SOURCES, settings=grey)
        cls.gnome.__enter__()
        try:
            cls.set_up_windows()
        except BaseException:
            cls.gnome.__exit__(None, None, None)
            raise

    @classmethod
    def set_up_windows(cls):
        print('gnome-shell started in %.1f s (session folder %s)' % (cls.gnome.start_seconds, cls.gnome.root),
              file=sys.stderr)
        g = cls.gnome
        g.launch([sys.executable, os.path.join(HERE, 'gtk3_window.py'), 'vd-gtk3'], name='gtk3')
        g.launch([options.qt_window, 'vd-qt6'], name='qt6')
        g.launch(['xterm', '-title', 'vd-xterm', '-geometry', '40x12'], x11=True, name='xterm')
        # Side by side, with bare desktop below them.
        cls.places = {'desktop': (512, 650)}
        lefts = {'vd-gtk3': 20, 'vd-qt6': 360, 'vd-xterm': 700}
        for title, x in lefts.items():
            g.wait_window(title)
            cls.places[title] = (x + 100, 80 + 100)

        def placed():
            shown = {w['title']: w for w in g.windows()}
            if all(shown[t]['x'] == x and shown[t]['y'] == 80 for t, x in lefts.items()):
                return True
            for title, x in lefts.items():
                g.eval('global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title() === "%s")'
                       '.forEach(w => { w.unmaximize(imports.gi.Meta.MaximizeFlags.BOTH);'
                       ' w.move_frame(true, %d, 80); }); true' % (title, x))
            cls.last_windows = shown
            return False
        try:
            wait_for('the windows in place', placed, timeout=20, interval=0.5)
        except gnome_session.SessionError as e:
            raise gnome_session.SessionError('%s: %s' % (e, cls.last_windows))
        cls.program = None

    @classmethod
    def tearDownClass(cls):
        cls.stop_program(signal.SIGKILL)
        if cls.gnome:
            cls.gnome.__exit__(None, None, None)

    # -- helpers -----------------------------------------------------------------------------

    @classmethod
    def start_program(cls):
        g = cls.gnome
        log = os.path.join(g.root, 'standin-%d.log' % time.monotonic_ns())
        with open(log, 'w') as out:
            cls.program = subprocess.Popen([sys.executable, os.path.join(HERE, 'standin_program.py')],
                                           env=g.app_env(), stdout=out, stderr=subprocess.STDOUT)
        cls.program_log = log
        wait_for('the stand-in to attach', lambda: cls.program.poll() is None and 'source ' in read(log))

    @classmethod
    def stop_program(cls, sig):
        if cls.program and cls.program.poll() is None:
            cls.program.send_signal(sig)
            cls.program.wait()
        cls.program = None

    def companion(self, expression):
        return self.gnome.eval('(c => %s)(%s)' % (expression, COMPANION_JS))

    def badge_shown(self, place, source):
        """Waits until a screenshot shows exactly one badge, the one of `source`, beside the
        pointer at `place`, and the real pointer hidden; returns the screenshot."""
        g = self.gnome
        g.move_pointer(*self.places[place])
        expected = COLOURS[source]
        last = {}

        def check():
            sprite = self.companion('c._sprite && [c._sprite.width, c._sprite.height, c._sprite.hotX,'
                                    ' c._sprite.hotY, c._sprite.scale, c._tracker.get_pointer_visible()]')
            picture = g.screenshot('%s-%s' % (place, source.replace(':', '-')))
            if not sprite:
                return None
            width, height, hot_x, hot_y, scale, real_visible = sprite
            x, y = self.places[place]
            centre = (round(x + (width - hot_x + GAP + SQUARE / 2) * scale),
                      round(y + (height - hot_y + GAP + SQUARE / 2) * scale))
            counts = {s: count_colour(picture, c, (x, y)) for s, c in COLOURS.items()}
            last.update(centre=centre, pixel=picture.pixel(*centre), counts=counts, real=real_visible,
                        path=picture.path)
            ok = (picture.pixel(*centre) == expected and counts[source] == SQUARE * SQUARE * scale * scale
                  and all(n == 0 for s, n in counts.items() if s != source) and not real_visible)
            return picture if ok else None

        try:
            return wait_for('the %s badge over %s' % (source, place), check, timeout=15, interval=0.1)
        except gnome_session.SessionError:
            self.fail('no single %s badge over %s: %s' % (source, place, last))

    def plain_pointer(self, what):
        """Waits until no badge shows, the real pointer is visible and the copy gone."""
        g = self.gnome
        last = {}

        def check():
            picture = g.screenshot('plain-' + what)
            counts = {s: count_colour(picture, c, g.pointer()) for s, c in COLOURS.items()}
            state = self.gnome.eval(
                '[imports.gi.Meta.CursorTracker.get_for_display(global.display).get_pointer_visible(),'
                ' global.stage.get_children().some(a => a.name === "vavedozavedavi-pointer" && a.visible)]')
            last.update(counts=counts, state=state, path=picture.path)
            return all(n == 0 for n in counts.values()) and state == [True, False]

        try:
            wait_for('the plain pointer ' + what, check, timeout=15, interval=0.05)
        except gnome_session.SessionError:
            self.fail('the pointer is not plain %s: %s' % (what, last))

    def call_companion(self, bus, method, args=None):
        from gi.repository import GLib
        try:
            bus.call_sync(COMPANION[0], COMPANION[1], COMPANION[2], method, args, None, 0, 10000, None)
            return None
        except GLib.Error as e:
            from gi.repository import Gio
            return Gio.DBusError.get_remote_error(e)

    # -- checks (in order: one shell for all) ------------------------------------------------

    def test_1_badge_over_every_window_for_every_source(self):
        self.start_program()
        for index, (kind, name) in enumerate(SOURCES):
            source = '%s:%s' % (kind, name)
            self.gnome.select_source(index)
            wait_for('the switch to ' + source, lambda: self.gnome.current_source() == source)
            for place in ('desktop', 'vd-gtk3', 'vd-qt6', 'vd-xterm'):
                with self.subTest(source=source, place=place):
                    self.badge_shown(place, source)
        self.gnome.select_source(0)
        sprites = [line for line in read(self.program_log).splitlines() if line.startswith('sprite ')]
        self.assertGreaterEqual(len(sprites), 3, 'the desktop arrow, the Qt and the xterm I-beams were sent')
        self.assertEqual(len(sprites), len(set(sprites)), 'each sprite was sent once')

    def test_2_only_the_owner_may_call(self):
        from gi.repository import Gio, GLib
        self.badge_shown('desktop', 'xkb:us')
        stranger = self.gnome.bus  # the test's own connection, not the name's owner
        for method, args in (('ShowBadge', GLib.Variant('(s)', ('ru',))), ('Detach', None),
                             ('SelectInputSource', GLib.Variant('(s)', ('xkb:ru',)))):
            with self.subTest(method=method):
                self.assertEqual(self.call_companion(stranger, method, args), ERROR + 'AccessDenied')
        self.assertEqual(self.gnome.current_source(), 'xkb:us')
        self.badge_shown('desktop', 'xkb:us')
        del Gio

    def test_3_kill_9_gives_the_plain_pointer_back_at_once(self):
        self.badge_shown('vd-gtk3', 'xkb:us')
        killed = time.monotonic()
        self.stop_program(signal.SIGKILL)
        self.plain_pointer('after kill -9')
        print('plain pointer %.0f ms after kill -9' % ((time.monotonic() - killed) * 1000), file=sys.stderr)
        self.assertEqual(self.companion('[c._attached, c._decorations.size, c._sent.size, c._drawing]'),
                         [False, 0, 0, False])
        self.start_program()
        self.badge_shown('vd-qt6', 'xkb:us')
        self.stop_program(signal.SIGTERM)
        self.plain_pointer('after SIGTERM')

    def test_4_a_bad_call_gets_an_error_and_changes_nothing(self):
        from gi.repository import Gio, GLib
        g = self.gnome
        owner = Gio.DBusConnection.new_for_address_sync(
            g.env['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        try:
            owner.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
                            GLib.Variant('(su)', (PROGRAM_NAME, 4)), None, 0, -1, None)
            wait_for('the companion to see the owner', lambda: self.call_companion(owner, 'Attach') is None)
            key = wait_for('a sprite read', lambda: self.companion('c._sprite && c._sprite.key'))
            self.assertIsNone(self.call_companion(owner, 'SetDecoration', GLib.Variant(
                '(ssuuiiay)', (key, 'good', 1, 1, 0, 0, b'\0\0\xff\xff'))))
            before = self.companion('[c._badge, c._decorations.size, [...c._sourceBadges.keys()].length]')
            long_id = 'x' * 257
            bad_calls = [
                ('SetDecoration', '(ssuuiiay)', (key, 'b', 2, 2, 0, 0, b'\0' * 15)),      # pixels short
                ('SetDecoration', '(ssuuiiay)', (key, 'b', 2, 2, 2, 0, b'\0' * 16)),      # hot spot outside
                ('SetDecoration', '(ssuuiiay)', (key, 'b', 257, 1, 0, 0, b'\0' * 1028)),  # too wide
                ('SetDecoration', '(ssuuiiay)', (key.upper(), 'b', 1, 1, 0, 0, b'\0' * 4)),  # not our key form
                ('SetDecoration', '(ssuuiiay)', (key, 'b/c', 1, 1, 0, 0, b'\0' * 4)),    # badge key
                ('SetDecoration', '(ssuuiiay)', (key, 'b', 0, 0, 0, 0, b'\0' * 4)),      # plain with pixels
                ('ShowBadge', '(s)', ('x' * 65,)),
                ('SetSourceBadges', '(a{ss})', ({'xkb:%d' % i: 'b' for i in range(65)},)),
                ('SetSourceBadges', '(a{ss})', ({long_id: 'b'},)),
                ('SelectInputSource', '(s)', ('xkb:de',)),
                ('SelectInputSource', '(s)', (long_id,)),
            ]
            for method, signature, args in bad_calls:
                with self.subTest(method=method, args=str(args)[:60]):
                    self.assertEqual(self.call_companion(owner, method, GLib.Variant(signature, args)),
                                     ERROR + 'InvalidArgs')
            self.assertEqual(self.companion('[c._badge, c._decorations.size, [...c._sourceBadges.keys()].length]'),
                             before)
            self.assertEqual(g.current_source(), 'xkb:us')
        finally:
            owner.close_sync(None)
        self.plain_pointer('after the owner left')

    def test_5_disabling_leaves_the_shell_as_before(self):
        g = self.gnome
        self.start_program()
        self.badge_shown('desktop', 'xkb:us')
        g.eval('Main.extensionManager.disableExtension("%s"); true' % UUID)
        self.plain_pointer('after disabling')
        self.assertEqual(g.eval('global.stage.get_children().filter(a => a.name === "vavedozavedavi-pointer").length'),
                         0)
        self.assertFalse(g.eval('imports.gi.Clutter.get_default_backend().get_default_seat().is_unfocus_inhibited()'))
        g.eval('Main.extensionManager.enableExtension("%s"); true' % UUID)
        self.stop_program(signal.SIGKILL)

    # -- the program itself --------------------------------------------------------------------

    def start_real_program(self):
        g = self.gnome
        name = 'program-%d' % time.monotonic_ns()
        process = g.launch([options.program], session=True, name=name)
        self.real_log = os.path.join(g.root, name + '.log')
        return process

    def program_badge(self, place):
        """Waits until the program's decorated copy is drawn at `place` (the real pointer hidden,
        a badge's colours beside the pointer in the screenshot); returns the badge key and the
        picture around the pointer."""
        g = self.gnome
        g.move_pointer(*self.places[place])
        last = {}

        def check():
            state = self.companion(
                '[c._drawing, c._badge, c._tracker && c._tracker.get_pointer_visible(), !!(c._sprite && c._sprite.key'
                ' && (d => d && !d.plain)(c._decorations.get(c._sprite.key + "/" + c._badge)))]')
            picture = g.screenshot('program-%s' % place)
            colourful = count_colourful(picture, self.places[place])
            last.update(state=state, colourful=colourful, path=picture.path, sprites=self.companion(
                '[c._sprite && c._sprite.key, [...c._sent], [...c._decorations.keys()]]'))
            drawing, badge, real_visible, decorated = state
            if drawing and badge and not real_visible and decorated and colourful >= 20:
                return badge, region(picture, self.places[place])
            return None

        try:
            return wait_for('the program\'s badge over ' + place, check, timeout=20, interval=0.1)
        except gnome_session.SessionError:
            self.fail('no badge of the program over %s: %s\n%s' % (place, last, read(self.real_log)[-3000:]))

    def test_6_the_program_badges_every_window_and_leaves_nothing_behind(self):
        if not options.program:
            self.skipTest('no --program given')
        g = self.gnome
        program = self.start_real_program()
        try:
            badges = {}
            pictures = {}
            for index, (kind, name) in enumerate(SOURCES + [SOURCES[0]]):
                source = '%s:%s' % (kind, name)
                g.select_source(index % len(SOURCES))
                wait_for('the switch to ' + source, lambda: g.current_source() == source)
                # The program answers a first switch to a source with a badge of its own.
                others = set(b for s, b in badges.items() if s != source)
                wait_for('the badge of ' + source, lambda: self.companion('c._badge') not in others | {''})
                for place in ('desktop', 'vd-gtk3', 'vd-qt6', 'vd-xterm'):
                    with self.subTest(source=source, place=place):
                        badge, picture = self.program_badge(place)
                        if place == 'desktop':
                            if source in badges:
                                self.assertEqual(badge, badges[source], 'the same badge on the way back')
                                self.assertEqual(picture, pictures[source], 'the same picture on the way back')
                            badges[source], pictures[source] = badge, picture
                        else:
                            self.assertEqual(badge, badges[source])
            self.assertEqual(len(set(badges.values())), len(SOURCES), badges)
            self.assertEqual(len(set(pictures.values())), len(SOURCES), 'a badge of its own for each source')

            killed = time.monotonic()
            os.kill(program.pid, signal.SIGKILL)
            program.wait()
            self.plain_pointer('after the program\'s kill -9')
            print('plain pointer %.0f ms after the program\'s kill -9' % ((time.monotonic() - killed) * 1000),
                  file=sys.stderr)

            program = self.start_real_program()
            self.assertEqual(self.program_badge('vd-qt6')[0], badges['xkb:us'])
            os.kill(program.pid, signal.SIGTERM)
            self.assertEqual(program.wait(timeout=30), 0, read(self.real_log)[-3000:])
            self.plain_pointer('after the program\'s SIGTERM')
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument('--extension', required=True)
    parser.add_argument('--qt-window', required=True)
    parser.add_argument('--program', help='the built program, for the end-to-end checks')
    options, rest = parser.parse_known_args()
    if not gnome_session.gnome_shell_path():
        print('SKIPPED: gnome-shell is not installed (scripts/setup.sh installs it)', file=sys.stderr)
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
