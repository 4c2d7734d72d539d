#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the client and the tests need, when any is missing.
set -euo pipefail
pkgs=(
  cmake ninja-build g++ ccache mold pkg-config git
  libssl-dev openssl
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5svg5-dev qtmultimedia5-dev
  qtwebengine5-dev libqt5webchannel5-dev qttools5-dev-tools qttranslations5-l10n
  libjsoncpp-dev libqrencode-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libxlsxwriter-dev libyuv-dev libxcb-shm0-dev libxcomposite-dev unzip
  xvfb xauth ffmpeg sqlite3 libsqlite3-dev fonts-dejavu-core fonts-wqy-microhei
  clang-14 clang-format-14 libclang-rt-14-dev
  libgstrtspserver-1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libsecret-1-dev
  libpulse-dev pulseaudio pulseaudio-utils
  python3-openpyxl python3-zeep
  faketime
)
# The third-party ONVIF client test runs on Node.js with its npm (a machine may have them from
# another source already: then they are left as they are).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  pkgs+=(nodejs npm)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # Another install on the machine (a second build started at the same time, the system's own
  # updates) holds the package lock for a while: wait for it rather than fail.
  lock=(-o DPkg::Lock::Timeout=1200)
  $SUDO apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
