#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Orvex need, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qtbase5-dev qtdeclarative5-dev qtwebengine5-dev qtmultimedia5-dev qttools5-dev qttools5-dev-tools
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qtwebengine qml-module-qtmultimedia
  qml-module-qttest qml-module-qtgraphicaleffects libqt5multimedia5-plugins
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libmnl-dev
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-gl gstreamer1.0-qt5 gstreamer1.0-x
  xvfb xauth x11-utils imagemagick libgl1-mesa-dri mesa-utils
  iproute2 util-linux procps python3 nftables xclip fonts-dejavu-core xdotool libx11-dev libxfixes-dev tesseract-ocr tesseract-ocr-deu tesseract-ocr-fra tesseract-ocr-spa openbox
  pulseaudio pulseaudio-utils openssl xxd
  libsystemd-dev systemd systemd-journal-remote
  dbus-daemon libglib2.0-bin at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  python3-gi python3-gst-1.0 gir1.2-gstreamer-1.0 gir1.2-gst-plugins-base-1.0
  clang libclang-rt-14-dev
  file help2man lintian appstream desktop-file-utils xdg-utils debhelper dpkg-dev weston qtwayland5
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
