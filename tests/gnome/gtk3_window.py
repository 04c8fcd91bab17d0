"""A GTK 3 window titled by its argument, for the desktop session tests. Each button press in it
is printed on standard output ("press X Y", window coordinates)."""
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402


def pressed(_widget, event):
    print('press %d %d' % (event.x, event.y), flush=True)
    return False


window = Gtk.Window(title=sys.argv[1])
window.set_default_size(300, 220)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
window.connect('button-press-event', pressed)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
