#!/bin/sh
# Installs with apt-get whatever the build, the program or its tests need and is not there yet.
# fcitx5-frontend-qt6 lets fcitx5 (and its Japanese engines) type into the program; fcitx5, its Anthy
# engine, xdotool and a session bus run the test that types Japanese through it; poppler-utils reads
# back the text of the PDF files the printing tests write.
set -e

PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools \
libgl-dev libglx-dev libqt6opengl6-dev fonts-noto-cjk qt6-translations-l10n qt6-qpa-plugins \
xvfb xauth x11-utils imagemagick libc-bin fcitx5-frontend-qt6 fcitx5 fcitx5-anthy xdotool dbus-daemon \
dbus-bin poppler-utils"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
