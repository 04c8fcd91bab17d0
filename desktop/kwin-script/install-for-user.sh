#!/bin/sh
# Installs the KWin script for the current user (the package installs it for every user) and
# turns it on: the entry for the running Plasma's script API (5 or 6), with the shared badge.
# A running KWin loads it at once (reconfigure); the program shows its badge through it from its
# next start, or at once if it is running.
set -eu
id=vavedozavedavi
here=$(cd "$(dirname "$0")" && pwd)
major=5
if command -v kwin_wayland >/dev/null 2>&1; then
    major=$(kwin_wayland --version 2>/dev/null | sed -n 's/^kwin_wayland \([0-9]*\).*/\1/p')
fi
[ "$major" = 6 ] || major=5
target="${XDG_DATA_HOME:-$HOME/.local/share}/kwin/scripts/$id"
rm -rf "$target"
mkdir -p "$target/contents/ui"
cp "$here/plasma$major/metadata.json" "$target/metadata.json"
cp "$here/plasma$major/contents/ui/main.qml" "$here/Badge.qml" "$target/contents/ui/"
echo "Installed in $target (Plasma $major)"
config=kwriteconfig5
[ "$major" = 6 ] && config=kwriteconfig6
if command -v "$config" >/dev/null 2>&1; then
    "$config" --file kwinrc --group Plugins --key "${id}Enabled" true
else
    echo "Turn it on in System Settings > Window Management > KWin Scripts (\"VavedozaveDavi\")."
fi
if command -v qdbus >/dev/null 2>&1 && qdbus org.kde.KWin /KWin reconfigure >/dev/null 2>&1; then
    echo "Enabled."
elif command -v dbus-send >/dev/null 2>&1 &&
    dbus-send --session --dest=org.kde.KWin --type=method_call /KWin org.kde.KWin.reconfigure 2>/dev/null; then
    echo "Enabled."
else
    echo "Enabled from the next login."
fi
