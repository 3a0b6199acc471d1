#!/usr/bin/env bash
# Builds the editor and the default "data.dat" (nothing else), then starts the editor in a desktop window in the folder it is run from, with the
# built datafile and Tiled's keys. Arguments go to the editor (see README); a --data or --keys
# among them wins.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
TILEMAP_SETUP=editor "$root/scripts/setup.sh" "$root/build"
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: start the editor from a desktop session, or run 'Xvfb :1 -screen 0 1280x960x24 & export DISPLAY=:1' first." >&2
  exit 1
fi
exec "$root/build/tilemap" --window --keys tiled --data "$root/build/data.dat" "$@"
