#!/usr/bin/env bash
# Installs what building, testing, packaging and benchmarking need on Debian 12.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config openbox trayer
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libxcb1-dev xvfb xauth xdotool x11-utils haskell-gtk-sni-tray-utils dbus imagemagick
  fonts-dejavu-core fonts-dejavu-extra
  librsvg2-bin desktop-file-utils man-db dpkg-dev file systemd lintian appstream
  zsh fish bash-completion
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
