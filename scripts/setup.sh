#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the app and the tests need, when missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-tools-dev qt6-httpserver-dev qt6-websockets-dev
      libqt6sql6-sqlite libqt6sql6-psql postgresql
      libgl-dev libxcb1-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
      libosl-dev libboost-dev fonts-ipafont-gothic fonts-noto-cjk xvfb xauth jq
      appstream desktop-file-utils clang-format)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
