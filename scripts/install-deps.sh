#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the package.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6opengl6-dev
  libgl-dev libqcustomplot-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev googletest
  fonts-dejavu-core fonts-liberation
  libxml2-utils python3 python3-numpy python3-xlrd poppler-utils
  desktop-file-utils xdg-utils shared-mime-info libfile-mimeinfo-perl
  locales-all
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
