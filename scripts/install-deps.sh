#!/usr/bin/env bash
# The one list of Debian packages that building, testing and running Halvora need.
# Installs only what is missing; runs apt-get update once, and only when a package is unknown.
set -euo pipefail

packages=(
    cmake g++ make ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-image-formats-plugins qt6-translations-l10n qt6-qpa-plugins
    libgl-dev libgl1-mesa-dri libegl1 libxkbcommon-x11-0 libxcb1-dev
    xvfb xauth xfonts-base fonts-dejavu-core fonts-noto-cjk
    zlib1g-dev libglib2.0-dev
    clang libclang-rt-14-dev
    dbus dbus-x11
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
unknown=0
for p in "${missing[@]}"; do
    if ! apt-cache show "$p" >/dev/null 2>&1; then
        unknown=1
        break
    fi
done
if [ "$unknown" -eq 1 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
