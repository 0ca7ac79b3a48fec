#!/usr/bin/env bash
# Builds the station and starts it with build/station/ as its install folder.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
TAVOLK is built, but there is no display to show its window on
(neither DISPLAY nor WAYLAND_DISPLAY is set).
Run it from a desktop session, or under a virtual X server:
    sudo apt-get install -y xvfb
    xvfb-run -a -s "-screen 0 1024x768x24" bash scripts/run.sh
MSG
  exit 1
fi
cd "$here/build/station"
exec ./tavolk
