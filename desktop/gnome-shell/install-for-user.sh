#!/bin/sh
# Installs the GNOME Shell companion for the current user (the package installs it for every
# user) and turns it on. A running GNOME Shell on Wayland finds a newly installed extension only
# after a new login; on X11, Alt+F2 "r" restarts the shell.
set -eu
uuid=vavedozavedavi@vavedozavedavi.com
here=$(cd "$(dirname "$0")" && pwd)
target="${XDG_DATA_HOME:-$HOME/.local/share}/gnome-shell/extensions/$uuid"
mkdir -p "$target"
for file in metadata.json extension.js __init__.js companion.js; do
    cp "$here/$file" "$target/$file"
done
echo "Installed in $target"
if gnome-extensions enable "$uuid" 2>/dev/null; then
    echo "Enabled."
else
    gsettings set org.gnome.shell enabled-extensions \
        "$(python3 -c 'import ast, sys; s = ast.literal_eval(sys.argv[1] or "[]"); print(sorted(set(s) | {sys.argv[2]}))' \
        "$(gsettings get org.gnome.shell enabled-extensions | sed 's/^@as //')" "$uuid")"
    echo "Enabled from the next login (the running shell does not know it yet)."
fi
