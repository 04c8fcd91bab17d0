#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent: refreshes the package lists
# once, then installs only what is missing. Run as root (or through sudo).
set -euo pipefail

packages=(
  cmake g++ make pkg-config python3 ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libplist-dev
  libx11-dev libxfixes-dev libxcursor-dev libxrender-dev libxi-dev libxtst-dev
  libxkbcommon-dev libxkbcommon-x11-dev libxkbregistry-dev iso-codes
  xvfb x11-xkb-utils x11-utils trayer tesseract-ocr
  openbox xfwm4 i3-wm tint2 xterm
  adwaita-icon-theme dmz-cursor-theme breeze-cursor-theme
  fonts-dejavu-core fonts-noto-cjk
  dbus fcitx5 fcitx5-hangul ibus ibus-hangul locales libglib2.0-bin gsettings-desktop-schemas
  clang libclang-rt-14-dev
  # the GNOME Shell companion's test: a headless shell with Xwayland, GTK 3 and Qt 6 Wayland windows
  gnome-shell xwayland qt6-wayland python3-gi gir1.2-gtk-3.0 gir1.2-gdkpixbuf-2.0
  # the KWin script's test: a headless KWin Wayland session, its fake-input protocol for the pointer
  kwin-wayland qml-module-qtquick-window2 qml-module-qtquick2 libwayland-dev plasma-wayland-protocols
  dpkg-dev file lintian appstream desktop-file-utils man-db
  # the X11 switch bench counts a switch's instructions and system calls
  valgrind strace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#missing[@]}" -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read translated layout names under a Russian locale, and check that numbers
# (property lists, log lines) do not follow its decimal comma; the program's menu is read in
# Russian and German, and pictured in Arabic too.
for locale in ru_RU de_DE ar_EG; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf8"; then
    echo "setup: generating the locale ${locale}.UTF-8"
    $SUDO localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
