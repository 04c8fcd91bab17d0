"""A GTK 3 window titled by its argument, for the GNOME session test."""
import sys

import gi

gi.require_version('Gtk', '3.0')
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title=sys.argv[1])
window.set_default_size(300, 220)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
