"""A headless GNOME Shell Wayland session for tests, on private buses.

    with GnomeSession(extensions=[...], sources=[('xkb', 'us'), ...]) as gnome:
        gnome.eval('global.get_pointer()')
        gnome.move_pointer(300, 200)
        picture = gnome.screenshot()

The session owns everything it starts: a private session bus and system bus, the shell (in a
process group of its own, with the Xwayland and IBus it starts), and a remote-desktop session
that gives the headless shell its pointer. A test-only extension turns on the shell's unsafe
mode, so that Eval and the Screenshot service answer. `stop()` (or leaving the `with`) ends
them all, also after a failure.
"""

import ctypes
import json
import re
import os
import shutil
import signal
import subprocess
import tempfile
import time

from gi.repository import GdkPixbuf, Gio, GLib

UNSAFE_UUID = 'unsafe-mode@tests.vavedozavedavi.com'
UNSAFE_EXTENSION = """
function init() {
    return {
        enable() { global.context.unsafe_mode = true; },
        disable() { global.context.unsafe_mode = false; },
    };
}
"""

def _end_with_this_process():
    """In a child before exec: a session of its own, and SIGKILL when the test process dies, so
    that a test killed on a timeout leaves no shell behind."""
    os.setsid()
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def gnome_shell_path():
    return shutil.which('gnome-shell')


class SessionError(Exception):
    pass


def wait_for(what, condition, timeout=60.0, interval=0.05):
    """Polls `condition` until it returns something true; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise SessionError('timed out waiting for ' + what)
        time.sleep(interval)


class Picture:
    """A screenshot: RGBA rows as GdkPixbuf read the PNG."""

    def __init__(self, path):
        pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
        self.width = pixbuf.get_width()
        self.height = pixbuf.get_height()
        self.channels = pixbuf.get_n_channels()
        self.stride = pixbuf.get_rowstride()
        self.data = pixbuf.get_pixels()
        self.path = path

    def pixel(self, x, y):
        """(r, g, b) at x, y; None outside the picture."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = y * self.stride + x * self.channels
        return self.data[i], self.data[i + 1], self.data[i + 2]


class GnomeSession:
    def __init__(self, extensions=(), sources=(('xkb', 'us'),), size='1024x768', log_name='gnome-shell',
                 settings=()):
        self.extensions = list(extensions)  # (uuid, folder) pairs, installed for the user
        self.settings = list(settings)  # (schema, key, value) set before the shell starts
        self.sources = list(sources)
        self.size = size
        self.log_name = log_name
        self.root = None
        self.env = None
        self.processes = []
        self.shell = None
        self.bus = None
        self.remote = None
        self.shots = 0

    # -- start and stop -------------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        started = time.monotonic()
        self.root = tempfile.mkdtemp(prefix='vd-gnome-')
        runtime = os.path.join(self.root, 'runtime')
        home = os.path.join(self.root, 'home')
        for folder in (runtime, home):
            os.makedirs(folder, mode=0o700)
        self._x11_socket_folder()
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS',
                            'DBUS_SYSTEM_BUS_ADDRESS', 'QT_QPA_PLATFORM', 'GDK_BACKEND',
                            'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'IBUS_ADDRESS')}
        env.update({
            'HOME': home,
            'XDG_RUNTIME_DIR': runtime,
            'XDG_SESSION_TYPE': 'wayland',
            'XDG_CURRENT_DESKTOP': 'GNOME',
            'XDG_SESSION_DESKTOP': 'gnome',
            'GNOME_SHELL_SLOWDOWN_FACTOR': '0.01',  # animations all but off
            'NO_AT_BRIDGE': '1',
            'LANG': 'C.UTF-8',
        })
        self.env = env
        env['DBUS_SYSTEM_BUS_ADDRESS'] = self._bus('system')
        env['DBUS_SESSION_BUS_ADDRESS'] = self._bus('session')
        self.bus = Gio.DBusConnection.new_for_address_sync(
            env['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        extensions_dir = os.path.join(home, '.local/share/gnome-shell/extensions')
        os.makedirs(os.path.join(extensions_dir, UNSAFE_UUID))
        with open(os.path.join(extensions_dir, UNSAFE_UUID, 'extension.js'), 'w') as f:
            f.write(UNSAFE_EXTENSION)
        with open(os.path.join(extensions_dir, UNSAFE_UUID, 'metadata.json'), 'w') as f:
            json.dump({'uuid': UNSAFE_UUID, 'name': 'Unsafe mode for tests', 'description': 'tests',
                       'shell-version': ['43', '44']}, f)
        for uuid, folder in self.extensions:
            shutil.copytree(folder, os.path.join(extensions_dir, uuid))
        uuids = [UNSAFE_UUID] + [uuid for uuid, _ in self.extensions]
        self.gsettings('org.gnome.shell', 'enabled-extensions', GLib.Variant('as', uuids).print_(False))
        self.gsettings('org.gnome.shell', 'welcome-dialog-last-shown-version', "'999'")
        self.gsettings('org.gnome.desktop.input-sources', 'sources',
                       GLib.Variant('a(ss)', self.sources).print_(False))
        for schema, key, value in self.settings:
            self.gsettings(schema, key, value)

        self.log_path = os.path.join(self.root, self.log_name + '.log')
        log = open(self.log_path, 'w')
        self.shell = subprocess.Popen(
            ['gnome-shell', '--headless', '--wayland', '--virtual-monitor', self.size],
            env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            preexec_fn=_end_with_this_process)
        log.close()
        wait_for('the shell to answer Eval', lambda: self._alive() and self._eval_ready(), timeout=120)
        # The shell opens on the overview (once its start-up animation is over); tests start on the
        # bare desktop, without the unsafe mode's notification.
        try:
            wait_for('the overview to open', lambda: self.eval('Main.overview.visible'), timeout=15)
        except SessionError:
            pass
        wait_for('the overview to close', lambda: self.eval(
            'Main.overview.hide(); Main.messageTray.getSources().forEach(s => s.destroy());'
            '!Main.overview.visible && !Main.overview.animationInProgress && !Main.messageTray._notification'))
        self._start_pointer()
        self.start_seconds = time.monotonic() - started

    def _x11_socket_folder(self):
        # Xwayland refuses a socket folder that is not root's and world-writable with the sticky bit.
        folder = '/tmp/.X11-unix'
        if not os.path.isdir(folder):
            os.mkdir(folder)
            os.chmod(folder, 0o1777)
        st = os.stat(folder)
        if st.st_uid != 0 or (st.st_mode & 0o7777) != 0o1777:
            if os.geteuid() == 0:
                os.chown(folder, 0, 0)
                os.chmod(folder, 0o1777)

    def _bus(self, kind):
        path = os.path.join(self.root, kind + '_bus')
        # A second session-type bus stands in for the system bus: the shell only needs one that answers.
        args = ['dbus-daemon', '--nofork', '--print-address', '--session', '--address=unix:path=' + path]
        with open(os.path.join(self.root, kind + '-bus.log'), 'w') as log:
            process = subprocess.Popen(args, env=self.env, stdout=subprocess.PIPE, stderr=log,
                                       stdin=subprocess.DEVNULL, preexec_fn=_end_with_this_process)
        self.processes.append(process)
        address = process.stdout.readline().decode().strip()
        if not address:
            raise SessionError('dbus-daemon (%s) did not start' % kind)
        return address

    def _alive(self):
        if self.shell.poll() is not None:
            raise SessionError('gnome-shell exited with %s; its log: %s\n%s'
                               % (self.shell.returncode, self.log_path, self.log_tail()))
        return True

    def log_tail(self, lines=40):
        try:
            with open(self.log_path, errors='replace') as f:
                return ''.join(f.readlines()[-lines:])
        except OSError:
            return ''

    def _eval_ready(self):
        try:
            ok, _ = self._eval_raw('Main.layoutManager._startingUp === false', timeout=2000)
            return ok
        except GLib.Error:
            return False

    def stop(self):
        if self.shell is not None and self.shell.poll() is None:
            try:
                os.killpg(self.shell.pid, signal.SIGTERM)
                self.shell.wait(timeout=15)
            except (subprocess.TimeoutExpired, ProcessLookupError):
                pass
        if self.shell is not None:
            try:
                os.killpg(self.shell.pid, signal.SIGKILL)  # Xwayland, IBus and whatever else it started
            except ProcessLookupError:
                pass
            self.shell.wait()
        self.shell = None
        self.remote = None
        if self.bus is not None:
            self.bus.close_sync(None)
            self.bus = None
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stdout:
                process.stdout.close()
        self.processes = []
        if self.root and not os.environ.get('VD_KEEP_GNOME_SESSION'):
            shutil.rmtree(self.root, ignore_errors=True)

    # -- the shell -------------------------------------------------------------------------

    def gsettings(self, schema, key, value):
        subprocess.run(['gsettings', 'set', schema, key, value], env=self.env, check=True)

    def call(self, name, path, interface, method, args=None, reply=None, timeout=10000, bus=None):
        return (bus or self.bus).call_sync(name, path, interface, method, args,
                                           GLib.VariantType(reply) if reply else None,
                                           Gio.DBusCallFlags.NONE, timeout, None)

    def _eval_raw(self, code, timeout=10000):
        result = self.call('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell', 'Eval',
                           GLib.Variant('(s)', (code,)), '(bs)', timeout)
        return result.unpack()

    def eval(self, code):
        """The value of `code` in the shell, read back through JSON."""
        ok, text = self._eval_raw(code)
        if not ok:
            raise SessionError('Eval failed: %s\n  code: %s' % (text, code))
        return json.loads(text) if text else None

    def screenshot(self, name=None, cursor=True):
        self.shots += 1
        path = os.path.join(self.root, '%02d-%s.png' % (self.shots, name or 'shot'))
        ok, _ = self.call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
                          'org.gnome.Shell.Screenshot', 'Screenshot',
                          GLib.Variant('(bbs)', (cursor, False, path)), '(bs)').unpack()
        if not ok:
            raise SessionError('the shell took no screenshot')
        return Picture(path)

    # -- the pointer -----------------------------------------------------------------------

    def _start_pointer(self):
        # The remote-desktop session lives as long as the connection that made it.
        self.remote_bus = self.bus
        path, = self.call('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop',
                          'org.gnome.Mutter.RemoteDesktop', 'CreateSession', None, '(o)').unpack()
        self.remote = path
        self.call('org.gnome.Mutter.RemoteDesktop', path, 'org.gnome.Mutter.RemoteDesktop.Session',
                  'Start', None, None)
        self.move_pointer(512, 384)

    def pointer(self):
        x, y = self.eval('global.get_pointer().slice(0, 2)')
        return x, y

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) in steps the shell sees as motion, and waits until it is there."""
        for _ in range(20):
            px, py = self.pointer()
            if (px, py) == (x, y):
                return
            self.call('org.gnome.Mutter.RemoteDesktop', self.remote, 'org.gnome.Mutter.RemoteDesktop.Session',
                      'NotifyPointerMotionRelative', GLib.Variant('(dd)', (float(x - px), float(y - py))), None)
            try:
                wait_for('the pointer to move', lambda: self.pointer() != (px, py), timeout=2)
            except SessionError:
                pass
        raise SessionError('the pointer did not reach %d,%d (at %s)' % (x, y, self.pointer()))

    def key(self, keysym, press):
        self.call('org.gnome.Mutter.RemoteDesktop', self.remote, 'org.gnome.Mutter.RemoteDesktop.Session',
                  'NotifyKeyboardKeysym', GLib.Variant('(ub)', (keysym, press)), None)

    # -- input sources and windows ---------------------------------------------------------

    def select_source(self, index):
        """Switches source as the shell's own switcher does."""
        self.eval('imports.ui.status.keyboard.getInputSourceManager().inputSources[%d].activate(true); true'
                  % index)

    def current_source(self):
        return self.eval('(s => s ? s.type + ":" + s.id : null)'
                         '(imports.ui.status.keyboard.getInputSourceManager().currentSource)')

    def windows(self):
        """[{title, x, y, width, height, x11}] of the shown windows, topmost last."""
        return self.eval(
            'global.get_window_actors().map(a => a.meta_window).filter(w => w.showing_on_its_workspace())'
            '.map(w => { const r = w.get_frame_rect(); return {title: w.get_title(), x: r.x, y: r.y,'
            ' width: r.width, height: r.height,'
            ' x11: w.get_client_type() === imports.gi.Meta.WindowClientType.X11}; })')

    def app_env(self, x11=False, session=False):
        """The environment for a client of this session: Wayland, or X11 on the shell's Xwayland,
        or (`session`) both displays as a GNOME login gives them, the toolkit left to choose."""
        env = dict(self.env)
        # The desktop's cursor theme for every client, as GNOME's settings daemon gives it to X
        # clients in a login (the machine's default theme may be another one).
        env['XCURSOR_THEME'] = 'Adwaita'
        env['XCURSOR_SIZE'] = '24'
        if session:
            env.update(self.app_env(x11=True))
            env['WAYLAND_DISPLAY'] = 'wayland-0'
            for key in ('GDK_BACKEND', 'QT_QPA_PLATFORM'):
                env.pop(key, None)
            return env
        if x11:
            env['DISPLAY'] = self.xwayland_display()
            auth = [f for f in os.listdir(env['XDG_RUNTIME_DIR']) if f.startswith('.mutter-Xwaylandauth')]
            if auth:
                env['XAUTHORITY'] = os.path.join(env['XDG_RUNTIME_DIR'], auth[0])
            env['GDK_BACKEND'] = 'x11'
            env['QT_QPA_PLATFORM'] = 'xcb'
        else:
            env['WAYLAND_DISPLAY'] = 'wayland-0'
            env['GDK_BACKEND'] = 'wayland'
            env['QT_QPA_PLATFORM'] = 'wayland'
        return env

    def xwayland_display(self):
        # Mutter names the display it serves in its log.
        def number():
            found = re.search(r'Using public X11 display (:\d+)', self.log_tail(400))
            return found and found.group(1)
        return wait_for('Xwayland', number, timeout=30)

    def launch(self, args, x11=False, name=None, session=False):
        """Starts a client of this session; it is ended with the session."""
        log = open(os.path.join(self.root, (name or os.path.basename(args[0])) + '.log'), 'w')
        process = subprocess.Popen(args, env=self.app_env(x11, session), stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, preexec_fn=_end_with_this_process)
        log.close()
        self.processes.insert(0, process)
        return process

    def wait_window(self, title, timeout=60):
        def found():
            return next((w for w in self.windows() if w['title'] == title), None)
        return wait_for('window "%s"' % title, found, timeout=timeout)
