#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need, when missing.
set -euo pipefail
packages=(cmake g++ make ccache qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev
          fonts-liberation fonts-dejavu-core xvfb xauth poppler-utils time dpkg-dev)
# The checkers of the desktop entry, the AppStream metadata and the Debian package.
packages+=(desktop-file-utils appstream lintian)
# The desktop stage: an X server, two window managers and a panel, xdotool (the start-up check
# looks for the main window with it, as a user's script does), and the X protocol library the
# tests read the screen with.
packages+=(openbox icewm tint2 xdotool x11-utils pkg-config libxcb1-dev)
# The notification stage: a session bus of its own and a notification daemon that draws on
# the test's X server and tells what it received (dunstctl).
packages+=(dbus-bin dbus-daemon dunst)
# The proofs: the conversion reference (Python's standard library), libFuzzer and the
# sanitizer runtimes of clang.
packages+=(python3 clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
