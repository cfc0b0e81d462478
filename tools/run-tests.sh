#!/bin/sh
# Runs every test of the tree against real peers: a paced JACK sink and, for
# the credential store, a Secret Service in a private D-Bus session.
set -eu
BUILD=${1:-build}
cd "$(dirname "$0")/.."
. tools/test-env.sh

if [ -z "${KADENZO_IN_DBUS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
    export KADENZO_IN_DBUS=1
    exec dbus-run-session -- "$0" "$@"
fi
if command -v gnome-keyring-daemon >/dev/null 2>&1 && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # An empty password unlocks a fresh login keyring without a prompt.
    eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
fi

kadenzo_start_jack
trap kadenzo_stop_jack EXIT INT TERM
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure --timeout 900 -j "$(nproc)"
