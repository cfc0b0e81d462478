#!/bin/sh
# Starts the program; under Xvfb when there is no display.
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."
PROGRAM="$BUILD/bin/Kadenzo"
if [ ! -x "$PROGRAM" ]; then
    echo "The program has not been built: $PROGRAM" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$PROGRAM" "$@"
fi
exec "$PROGRAM" "$@"
