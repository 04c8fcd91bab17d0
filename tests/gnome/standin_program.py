"""A stand-in for the program on the companion's bus interface.

It owns the program's name on the session bus, attaches, answers each SpriteSeen with a
visibly decorated copy (the sprite with a square of the badge's colour beside it, below and to
the right), maps GNOME's sources to badges and shows the badge of the current source. It prints
one line per event ("attached", "sprite KEY", "source ID") for the test that runs it.

    standin_program.py [--no-sources]
"""

import sys

import gi

gi.require_version('GLib', '2.0')
from gi.repository import Gio, GLib  # noqa: E402

PROGRAM_NAME = 'com.vavedozavedavi.VavedozaveDavi'
COMPANION = ('org.gnome.Shell', '/com/vavedozavedavi/VavedozaveDavi/Companion',
             'com.vavedozavedavi.VavedozaveDavi.Companion1')

# The badge of each source and its colour (B, G, R): red, green, blue.
BADGES = {'xkb:us': 'en', 'xkb:ru': 'ru', 'ibus:hangul': 'ko'}
COLOURS = {'en': (0, 0, 255), 'ru': (0, 255, 0), 'ko': (255, 0, 0)}
SQUARE = 12  # the square's side; it starts 2 pixels past the sprite's right and bottom edges
GAP = 2


def decorate(width, height, pixels, colour):
    """The sprite (premultiplied BGRA) with a square of `colour` beside it."""
    out_width, out_height = width + GAP + SQUARE, height + GAP + SQUARE
    out = bytearray(out_width * out_height * 4)
    for y in range(height):
        out[y * out_width * 4:(y * out_width + width) * 4] = pixels[y * width * 4:(y + 1) * width * 4]
    for y in range(height + GAP, out_height):
        for x in range(width + GAP, out_width):
            out[(y * out_width + x) * 4:(y * out_width + x + 1) * 4] = bytes(colour) + b'\xff'
    return out_width, out_height, bytes(out)


def say(line):
    print(line, flush=True)


class Standin:
    def __init__(self, follow_sources=True):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.follow_sources = follow_sources
        self.bus.signal_subscribe(COMPANION[0], COMPANION[2], None, COMPANION[1], None,
                                  Gio.DBusSignalFlags.NONE, self.on_signal)
        reply = self.bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                                   'RequestName', GLib.Variant('(su)', (PROGRAM_NAME, 4)),
                                   GLib.VariantType('(u)'), Gio.DBusCallFlags.NONE, -1, None)
        if reply.unpack()[0] != 1:
            raise SystemExit('the name is taken')
        version, = self.call('Attach', None, '(u)')
        say('attached %d' % version)
        if follow_sources:
            self.call('SetSourceBadges', GLib.Variant('(a{ss})', (BADGES,)))
            sources, current = self.call('GetInputSources', None, '(a(sss)s)')
            say('sources %s current %s' % (','.join(s[0] for s in sources), current))
            self.show(current)

    def call(self, method, args=None, reply=None):
        result = self.bus.call_sync(COMPANION[0], COMPANION[1], COMPANION[2], method, args,
                                    GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE,
                                    10000, None)
        return result.unpack() if reply else None

    def show(self, source_id):
        self.call('ShowBadge', GLib.Variant('(s)', (BADGES.get(source_id, ''),)))
        say('source %s' % source_id)

    def on_signal(self, connection, sender, path, interface, signal, parameters):
        if signal == 'SpriteSeen':
            key, width, height, hot_x, hot_y, scale, _ = parameters.unpack()
            pixels = parameters.get_child_value(6).get_data_as_bytes().get_data()
            for badge, colour in COLOURS.items():
                w, h, picture = decorate(width, height, pixels, colour)
                self.call('SetDecoration', GLib.Variant('(ssuuiiay)', (key, badge, w, h, hot_x, hot_y, picture)))
            say('sprite %s %dx%d hot %d,%d scale %g' % (key, width, height, hot_x, hot_y, scale))
        elif signal == 'InputSourceChanged' and self.follow_sources:
            self.show(parameters.unpack()[0])


if __name__ == '__main__':
    Standin(follow_sources='--no-sources' not in sys.argv)
    GLib.MainLoop().run()
