"""A headless KWin Wayland session (Plasma 5.27) for tests, on a private session bus.

    with KwinSession(layouts=['us', 'ru'], scripts=[(id, folder)]) as kwin:
        kwin.move_pointer(300, 200)
        picture = kwin.screenshot('name')

The session owns everything it starts: a private session bus, KWin with Xwayland (in a process
group of its own, with what it starts), and a fake-input client that gives the headless
compositor its pointer and clicks. KWin's permission checks are off for its fake input and its
screenshot service; it composites with software OpenGL. `stop()` (or leaving the `with`) ends
them all, also after a failure.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'gnome'))

import gi  # noqa: E402
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from gnome_session import SessionError, _end_with_this_process, wait_for  # noqa: E402,F401
import gnome_session  # noqa: E402

# QImage's formats KWin's screenshot service hands out.
QIMAGE_RGB32, QIMAGE_ARGB32, QIMAGE_ARGB32_PREMULTIPLIED = 4, 5, 6


def kwin_path():
    return shutil.which('kwin_wayland')


class Picture(gnome_session.Picture):
    """A screenshot from raw 32-bit pixels (B, G, R, A in memory), kept as a PNG too."""

    def __init__(self, raw, width, height, stride, path):
        rgba = bytearray(width * height * 4)
        for y in range(height):
            row = raw[y * stride:y * stride + width * 4]
            out = y * width * 4
            rgba[out + 0:out + width * 4:4] = row[2::4]
            rgba[out + 1:out + width * 4:4] = row[1::4]
            rgba[out + 2:out + width * 4:4] = row[0::4]
            rgba[out + 3:out + width * 4:4] = b'\xff' * width
        pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(rgba)), GdkPixbuf.Colorspace.RGB,
                                                 True, 8, width, height, width * 4)
        pixbuf.savev(path, 'png', [], [])
        self.width, self.height, self.channels, self.stride = width, height, 4, width * 4
        self.data = bytes(rgba)
        self.path = path


class KwinSession:
    def __init__(self, layouts=('us',), scripts=(), size=(1024, 768), fake_input=None):
        self.layouts = list(layouts)
        # (id, folder): installed for the user (by the folder's install-for-user.sh) and turned on
        self.scripts = list(scripts)
        self.size = size
        self.fake_input_path = fake_input
        self.root = None
        self.env = None
        self.processes = []
        self.kwin = None
        self.bus = None
        self.input = None
        self.shots = 0

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    # -- start and stop -------------------------------------------------------------------

    def start(self):
        started = time.monotonic()
        self.root = tempfile.mkdtemp(prefix='vd-kwin-')
        runtime = os.path.join(self.root, 'runtime')
        home = os.path.join(self.root, 'home')
        config = os.path.join(home, '.config')
        for folder in (runtime, home, config):
            os.makedirs(folder, mode=0o700)
        gnome_session.GnomeSession._x11_socket_folder(self)
        env = {k: v for k, v in os.environ.items()
               if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS',
                            'QT_QPA_PLATFORM', 'GDK_BACKEND', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME',
                            'XDG_CACHE_HOME', 'QT_QPA_PLATFORMTHEME')}
        env.update({
            'HOME': home,
            'XDG_RUNTIME_DIR': runtime,
            'XDG_SESSION_TYPE': 'wayland',
            'XDG_CURRENT_DESKTOP': 'KDE',
            'XDG_SESSION_DESKTOP': 'KDE',
            'KDE_FULL_SESSION': 'true',
            'KDE_SESSION_VERSION': '5',
            'NO_AT_BRIDGE': '1',
            'LANG': 'C.UTF-8',
            'KWIN_COMPOSE': 'O2',
            'KWIN_WAYLAND_NO_PERMISSION_CHECKS': '1',
            'KWIN_SCREENSHOT_NO_PERMISSION_CHECKS': '1',
            'XCURSOR_THEME': 'breeze_cursors',
            'XCURSOR_SIZE': '24',
        })
        self.env = env
        env['DBUS_SESSION_BUS_ADDRESS'] = gnome_session.GnomeSession._bus(self, 'session')
        self.bus = Gio.DBusConnection.new_for_address_sync(
            env['DBUS_SESSION_BUS_ADDRESS'],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        plugins = ''.join('%sEnabled=true\n' % script_id for script_id, _ in self.scripts)
        self.write(os.path.join(config, 'kwinrc'),
                   '[Plugins]\n%s\n[Compositing]\nAnimationSpeed=0\n' % plugins)
        self.write(os.path.join(config, 'kxkbrc'),
                   '[Layout]\nUse=true\nLayoutList=%s\nDisplayNames=\nVariantList=%s\n'
                   % (','.join(self.layouts), ','.join('' for _ in self.layouts)))
        self.write(os.path.join(config, 'kcminputrc'), '[Mouse]\ncursorTheme=breeze_cursors\ncursorSize=24\n')
        for script_id, folder in self.scripts:
            subprocess.run([os.path.join(folder, 'install-for-user.sh')], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            if not os.path.exists(os.path.join(home, '.local/share/kwin/scripts', script_id, 'metadata.json')):
                raise SessionError('%s/install-for-user.sh installed no %s' % (folder, script_id))

        self.display_file = os.path.join(self.root, 'xwayland-env')
        self.log_path = os.path.join(self.root, 'kwin.log')
        log = open(self.log_path, 'w')
        width, height = self.size
        # Started by KWin once Xwayland is up: the display and its authority for the test's X clients.
        report = os.path.join(self.root, 'report-xwayland')
        self.write(report, '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" > "%s.part" && mv "%s.part" "%s"\n'
                   % ((self.display_file,) * 3))
        os.chmod(report, 0o755)
        self.kwin = subprocess.Popen(
            [self._kwin_binary(), '--virtual', '--width', str(width), '--height', str(height), '--xwayland',
             '--no-lockscreen', '--socket', 'wayland-vd', report],
            env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
            preexec_fn=_end_with_this_process)
        log.close()
        env['WAYLAND_DISPLAY'] = 'wayland-vd'
        wait_for('KWin and its Xwayland', lambda: self._alive() and os.path.exists(self.display_file), timeout=60)
        with open(self.display_file) as f:
            display, _, authority = f.read().strip().partition(' ')
        self.x_display, self.x_authority = display, authority
        if self.fake_input_path:
            self.input = subprocess.Popen([self.fake_input_path], env=self.app_env(), stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, text=True, preexec_fn=_end_with_this_process)
            self.processes.insert(0, self.input)
        self.start_seconds = time.monotonic() - started

    def _kwin_binary(self):
        """KWin, or a copy of it where the machine refuses to run the binary with its file capability."""
        path = kwin_path()
        try:
            subprocess.run([path, '--version'], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True, timeout=20)
            return path
        except (OSError, subprocess.CalledProcessError):
            copy = os.path.join(self.root, 'kwin_wayland')
            shutil.copyfile(path, copy)
            os.chmod(copy, 0o755)
            return copy

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(text)

    def _alive(self):
        if self.kwin.poll() is not None:
            raise SessionError('kwin_wayland exited with %s; its log: %s\n%s'
                               % (self.kwin.returncode, self.log_path, self.log_tail()))
        return True

    log_tail = gnome_session.GnomeSession.log_tail

    def stop(self):
        if self.input is not None and self.input.poll() is None:
            self.input.stdin.close()
        self.input = None
        if self.kwin is not None:
            for sig, wait in ((15, 10), (9, None)):
                try:
                    os.killpg(self.kwin.pid, sig)  # Xwayland and what it started too
                    self.kwin.wait(timeout=wait)
                    break
                except (subprocess.TimeoutExpired, ProcessLookupError):
                    pass
            self.kwin.wait()
            self.kwin = None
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
            for stream in (process.stdin, process.stdout):
                if stream:
                    stream.close()
        self.processes = []
        if self.root and not os.environ.get('VD_KEEP_KWIN_SESSION'):
            shutil.rmtree(self.root, ignore_errors=True)

    # -- KWin -----------------------------------------------------------------------------

    def call(self, name, path, interface, method, args=None, reply=None, timeout=10000):
        return self.bus.call_sync(name, path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, timeout, None)

    def has_name(self, name):
        return self.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'NameHasOwner',
                         GLib.Variant('(s)', (name,)), '(b)').unpack()[0]

    def screenshot(self, name=None):
        """The whole screen with the pointer, as KWin composes it."""
        self.shots += 1
        read_end, write_end = os.pipe()
        fds = Gio.UnixFDList.new()
        fds.append(write_end)
        os.close(write_end)
        try:
            result, _ = self.bus.call_with_unix_fd_list_sync(
                'org.kde.KWin', '/org/kde/KWin/ScreenShot2', 'org.kde.KWin.ScreenShot2', 'CaptureWorkspace',
                GLib.Variant('(a{sv}h)', ({'include-cursor': GLib.Variant('b', True),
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
        info = result.unpack()[0]
        if info.get('type', 'raw') != 'raw' or info.get('format') not in (
                QIMAGE_RGB32, QIMAGE_ARGB32, QIMAGE_ARGB32_PREMULTIPLIED):
            raise SessionError('unexpected screenshot: %s' % info)
        path = os.path.join(self.root, '%02d-%s.png' % (self.shots, name or 'shot'))
        return Picture(b''.join(chunks), info['width'], info['height'], info['stride'], path)

    def run_script(self, code, name='vd-test'):
        """Runs a KWin JavaScript snippet once (loaded, run, unloaded); its print() lines go to
        KWin's log, which this returns the new part of."""
        path = os.path.join(self.root, '%s-%d.js' % (name, time.monotonic_ns()))
        self.write(path, code)
        before = os.path.getsize(self.log_path)
        number, = self.call('org.kde.KWin', '/Scripting', 'org.kde.kwin.Scripting', 'loadScript',
                            GLib.Variant('(ss)', (path, os.path.basename(path))), '(i)').unpack()
        self.call('org.kde.KWin', '/%d' % number, 'org.kde.kwin.Script', 'run', None, None)
        self.call('org.kde.KWin', '/Scripting', 'org.kde.kwin.Scripting', 'unloadScript',
                  GLib.Variant('(s)', (os.path.basename(path),)), '(b)')
        os.remove(path)
        with open(self.log_path, errors='replace') as f:
            f.seek(before)
            return f.read()

    def windows(self):
        """{caption: (x, y, width, height)} of the normal windows."""
        out = self.run_script(
            'workspace.clientList().forEach(c => { if (c.normalWindow) print("vd-window\\t" + c.caption'
            ' + "\\t" + c.frameGeometry.x + "\\t" + c.frameGeometry.y + "\\t" + c.frameGeometry.width'
            ' + "\\t" + c.frameGeometry.height); });')
        found = {}
        for line in out.splitlines():
            if 'vd-window\t' in line:
                caption, x, y, w, h = line.split('vd-window\t', 1)[1].split('\t')
                found[caption] = tuple(int(float(v)) for v in (x, y, w, h))
        return found

    def place_window(self, caption, x, y, width, height):
        self.run_script(
            'workspace.clientList().forEach(c => { if (c.caption === %r) { c.setMaximize(false, false);'
            ' c.frameGeometry = {x: %d, y: %d, width: %d, height: %d}; } });' % (caption, x, y, width, height))

    # -- input ---------------------------------------------------------------------------

    def _input(self, line):
        self.input.stdin.write(line + '\n')
        self.input.stdin.flush()
        answer = self.input.stdout.readline().strip()
        if answer != 'ok':
            raise SessionError('fake input refused %r: %r' % (line, answer))

    def move_pointer(self, x, y):
        self._input('move %d %d' % (x, y))

    def click(self):
        self._input('click')

    # -- clients -------------------------------------------------------------------------

    def app_env(self, x11=False):
        env = dict(self.env)
        if x11:
            env.pop('WAYLAND_DISPLAY', None)
            env['DISPLAY'] = self.x_display
            if self.x_authority:
                env['XAUTHORITY'] = self.x_authority
            env['GDK_BACKEND'] = 'x11'
            env['QT_QPA_PLATFORM'] = 'xcb'
        else:
            env['GDK_BACKEND'] = 'wayland'
            env['QT_QPA_PLATFORM'] = 'wayland'
        return env

    def launch(self, args, x11=False, name=None, env=None):
        """Starts a client of this session; it is ended with the session."""
        log = open(os.path.join(self.root, (name or os.path.basename(args[0])) + '.log'), 'w')
        process = subprocess.Popen(args, env=env or self.app_env(x11), stdout=log, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, preexec_fn=_end_with_this_process)
        log.close()
        self.processes.insert(0, process)
        return process

    def wait_window(self, caption, timeout=30):
        return wait_for('window "%s"' % caption, lambda: self.windows().get(caption), timeout=timeout, interval=0.2)
