#!/usr/bin/env bash
# Builds the editor and the default "data.dat", then starts it in a working folder that holds it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  echo "No X display: start the editor from a desktop session, or run 'Xvfb :1 -screen 0 320x240x24 & export DISPLAY=:1' first." >&2
  exit 1
fi
cd "$root/build"
exec ./tilemap
